/*
 * Holds the one rewarded video of the primary network, reached through Instance(). loadAd records
 * the request and unit and waits for the delayed result, and show() spends a loaded video on one
 * card. Outcomes go to the trace and are otherwise visible only through isLoaded().
 */
#include "engine/standins/ads/RewardBasedVideoAd.h"

#include "engine/core/Log.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/StandInNetwork.h"

namespace eng {

RewardBasedVideoAd* RewardBasedVideoAd::Instance() { return AdNetworkHost::network<RewardBasedVideoAd>(); }

void RewardBasedVideoAd::loadAd(const AdRequest& request, const std::string& unitId) {
    request_ = request;
    unitId_ = unitId;
    loaded_ = false;
    AdNetworks::primary().trace("request", {{"unit", unitId}, {"format", "rewarded"}});
    const int number = ++loadNumber_;
    eng::Ref<RewardBasedVideoAd> self(this);
    AdNetworks::primary().load([self, number](const std::string& error) {
        RewardBasedVideoAd* r = self.get();
        // A later loadAd raises loadNumber_, so an earlier result is dropped. Without this check
        // it could mark the new unit as loaded too soon.
        if (!r || r->loadNumber_ != number) return;
        if (error.empty()) {
            r->loaded_ = true;
            AdNetworks::primary().trace("loaded", {{"unit", r->unitId_}, {"format", "rewarded"}});
        } else {
            AdNetworks::primary().trace("load_failed",
                                        {{"unit", r->unitId_}, {"format", "rewarded"}, {"error", error}});
        }
    });
}

void RewardBasedVideoAd::show() {
    const StandInNetwork& net = AdNetworks::primary();
    if (!loaded_) {
        eng::Log::warning("primary ad network: the rewarded video is not loaded; nothing is shown");
        return;
    }
    AdNetworkHost* host = AdNetworkHost::get();
    // Copied for the close event: loadAd may put another unit in unitId_ while the card is still
    // up, and the event must name the unit that was shown.
    std::string unit = unitId_;
    if (!host || !host->showCard({net.displayName(), "Rewarded video", 10}, [unit](bool) {
            AdNetworks::primary().trace("close", {{"unit", unit}, {"format", "rewarded"}});
        })) {
        eng::Log::warning("primary ad network: another ad is on screen; the rewarded video is not shown");
        return;
    }
    // One load gives one show. A refused card returns above, so the video stays loaded.
    loaded_ = false;
    net.trace("show", {{"unit", unitId_}, {"format", "rewarded"}});
}

}  // namespace eng
