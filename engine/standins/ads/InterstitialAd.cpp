/*
 * Loads and shows a full-screen interstitial and reports its course as trace events and listener
 * calls. A successful load sets loaded_, and show() spends it on one card. The close and click
 * callbacks given to the card come back to this object later.
 */
#include "engine/standins/ads/InterstitialAd.h"

#include "engine/core/Log.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/StandInNetwork.h"

namespace eng {

std::shared_ptr<InterstitialAd> InterstitialAd::create(std::string unitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::loadAd(const AdRequest&) {
    const StandInNetwork& net = AdNetworks::primary();
    net.trace("request", {{"unit", unitId_}, {"format", "interstitial"}});
    loaded_ = false;
    const int number = ++loadNumber_;
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    net.load([weak, number](const std::string& error) {
        auto self = weak.lock();
        // Only the newest load counts: a result carrying number 1 is ignored once a second loadAd
        // has raised loadNumber_ to 2. The weak pointer lets the ad go while a load is pending.
        if (!self || self->loadNumber_ != number) return;
        const StandInNetwork& n = AdNetworks::primary();
        if (error.empty()) {
            self->loaded_ = true;
            n.trace("loaded", {{"unit", self->unitId_}, {"format", "interstitial"}});
            self->OnAdLoaded.fire(*self, "");
        } else {
            n.trace("load_failed", {{"unit", self->unitId_}, {"format", "interstitial"}, {"error", error}});
            self->OnAdFailedToLoad.fire(*self, error);
        }
    });
}

void InterstitialAd::show() {
    const StandInNetwork& net = AdNetworks::primary();
    if (!loaded_) {
        eng::Log::warning("primary ad network: interstitial " + unitId_ + " is not loaded; nothing is shown");
        return;
    }
    AdNetworkHost* host = AdNetworkHost::get();
    if (!host) return;
    // Both card callbacks hold this strong pointer, so the ad outlives its owner's reference for
    // as long as the card keeps them.
    std::shared_ptr<InterstitialAd> self = shared_from_this();
    AdCard* card = host->showCard(
        {net.displayName(), "Interstitial", 5},
        [self](bool) {
            AdNetworks::primary().trace("close", {{"unit", self->unitId_}, {"format", "interstitial"}});
            self->OnAdClosed.fire(*self, "");
        },
        [self] {
            AdNetworks::primary().trace("click", {{"unit", self->unitId_}, {"format", "interstitial"}});
            self->OnAdLeavingApplication.fire(*self, "");
        });
    // A refused show returns before loaded_ is cleared, so the ad can be shown later without
    // another load.
    if (!card) {
        eng::Log::warning("primary ad network: another ad is on screen; interstitial " + unitId_ + " is not shown");
        return;
    }
    // Cleared before OnAdOpening fires, so a listener already sees the ad as spent.
    loaded_ = false;  // one load, one show
    net.trace("show", {{"unit", unitId_}, {"format", "interstitial"}});
    OnAdOpening.fire(*this, "");
}

}  // namespace eng
