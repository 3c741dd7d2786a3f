#pragma once
#include "engine/core/Component.h"
#include "engine/standins/ads/BannerStrip.h"

#include <string>
#include <string_view>

namespace eng {

// The mediation network: an app key, an interstitial, a rewarded video that it loads by itself
// once initialised and again after each show, and a banner. Class-wide operations on the run's
// one network.
class MediationNetwork : public eng::Component {
public:
    enum class BannerSize { Banner };  // 320x50
    enum class BannerPosition { Top, Bottom };

    // 8 lower-case hexadecimal characters; another key is an error line and nothing initialises.
    static void init(const std::string& appKey);
    static void loadInterstitial();
    static bool isRewardedVideoAvailable();
    static void showRewardedVideo();
    static void loadBanner(BannerSize size, BannerPosition position);
    static void displayBanner();
    static void hideBanner();

    static bool isValidAppKey(std::string_view key);

    bool initialized() const { return initialized_; }
    bool bannerVisible() const { return strip_.visible(); }
    const eng::PixelRect& bannerRect() const { return strip_.rect(); }

private:
    static MediationNetwork* ready(std::string_view operation);  // the network, if initialised
    void loadRewardedVideo();
    void placeBanner();

    bool initialized_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    int bannerLoadNumber_ = 0;
    BannerStrip strip_;
};

}  // namespace eng
