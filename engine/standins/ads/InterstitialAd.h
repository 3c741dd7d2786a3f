#pragma once
#include "engine/standins/ads/AdEvent.h"
#include "engine/standins/ads/AdRequest.h"

#include <memory>
#include <string>

namespace eng {

// The primary network's full-screen interstitial for one unit: load, is-loaded, show, and its
// five events (sender, message). A shown ad stays alive until its card is closed, so its closed
// event still fires after the owner has moved on to a new one.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    using Event = AdEvent<InterstitialAd&, const std::string&>;

    static std::shared_ptr<InterstitialAd> create(std::string unitId);

    const std::string& unitId() const { return unitId_; }
    void loadAd(const AdRequest& request);  // a later load replaces one still under way
    bool isLoaded() const { return loaded_; }
    void show();  // a card over the game; nothing (a warning) when not loaded or another ad is up

    Event OnAdClosed;
    Event OnAdFailedToLoad;
    Event OnAdLeavingApplication;
    Event OnAdLoaded;
    Event OnAdOpening;

private:
    explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

    std::string unitId_;
    bool loaded_ = false;
    int loadNumber_ = 0;
};

}  // namespace eng
