#pragma once
#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace eng {

// The interstitial network: an SDK key, a preloaded interstitial and a preloaded rewarded
// (incentivised) interstitial, both in the default zone. Neither reloads by itself.
class InterstitialNetwork : public eng::Component {
public:
    static void setSdkKey(const std::string& key);
    // Needs a key of 86 letters, digits, "_" and "-"; without one it is an error line.
    static void initialize();
    static void preloadInterstitial();
    static void loadRewardedInterstitial();
    static bool isRewardedInterstitialReady();
    static void showRewardedInterstitial();
    static bool isInterstitialPreloaded();
    static void showInterstitial();

    static bool isValidSdkKey(std::string_view key);

    bool initialized() const { return initialized_; }

private:
    enum class Format { Interstitial, Rewarded };
    static InterstitialNetwork* ready(std::string_view operation);
    void load(Format f);
    void show(Format f);

    std::string sdkKey_;
    bool initialized_ = false;
    bool ready_[2] = {false, false};
    int loadNumber_[2] = {0, 0};
};

}  // namespace eng
