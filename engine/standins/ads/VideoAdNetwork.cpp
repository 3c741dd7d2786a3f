/*
 * Runs video placements and one banner for a network component reached through state(). initialize
 * waits out the load delay and then loads each known placement. Showing a placement uses it up,
 * and closing its card loads it again, so ready_ follows a cycle of request, ready, shown and
 * request. The banner is loaded on its first show and stays loaded until it is hidden with
 * destroy.
 */
#include "engine/standins/ads/VideoAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/BannerLayout.h"
#include "engine/standins/ads/StandInNetwork.h"

namespace eng {

namespace {
const StandInNetwork& net() { return AdNetworks::video(); }
VideoAdNetwork* state() { return AdNetworkHost::network<VideoAdNetwork>(); }
// A missing id and an empty one both mean the default placement.
std::string placementOf(const std::optional<std::string>& id) {
    return id && !id->empty() ? *id : std::string(VideoAdNetwork::defaultPlacement);
}
}  // namespace

bool VideoAdNetwork::isSupported() { return true; }

bool VideoAdNetwork::isInitialized() {
    VideoAdNetwork* v = state();
    return v && v->initialized_;
}

bool VideoAdNetwork::isShowing() {
    VideoAdNetwork* v = state();
    return v && v->showing_;
}

void VideoAdNetwork::initialize(const std::string& gameId, bool testMode) {
    VideoAdNetwork* v = state();
    if (!v) return;
    net().trace("init", {{"gameId", gameId}, {"testMode", testMode}});
    // Later calls are traced but change nothing, so the testMode of the first call stays in force.
    if (v->initializing_ || v->initialized_) return;
    v->initializing_ = true;
    v->testMode_ = testMode;
    eng::Ref<VideoAdNetwork> self(v);
    // Only loadSeconds is taken from the settings here. The fill and fail values do not affect
    // initialising, but they do decide the placement loads that follow.
    AdNetworkHost::get()->after(net().behaviour().loadSeconds, [self] {
        VideoAdNetwork* n = self.get();
        if (!n) return;
        n->initialized_ = true;
        net().trace("initialized");
        // loadPlacement writes to ready_ during this loop. That is sound because each id is
        // already a key, so nothing is inserted.
        for (auto& [id, ready] : n->ready_) n->loadPlacement(id);
    });
}

void VideoAdNetwork::loadPlacement(const std::string& id) {
    // Not ready from the request until a successful result, so a failed load leaves the placement
    // unready.
    ready_[id] = false;
    net().trace("request", {{"placement", id}});
    eng::Ref<VideoAdNetwork> self(this);
    net().load([self, id](const std::string& error) {
        VideoAdNetwork* n = self.get();
        if (!n) return;
        n->ready_[id] = error.empty();
        if (error.empty())
            net().trace("loaded", {{"placement", id}});
        else
            net().trace("load_failed", {{"placement", id}, {"error", error}});
    });
}

// False before initialising and for an id that ready_ does not hold. It uses find, so asking about
// an unknown id does not add it.
bool VideoAdNetwork::isReady(const std::optional<std::string>& placementId) {
    VideoAdNetwork* v = state();
    if (!v || !v->initialized_) return false;
    auto it = v->ready_.find(placementOf(placementId));
    return it != v->ready_.end() && it->second;
}

void VideoAdNetwork::show(const std::optional<std::string>& placementId, const ShowOptions& options) {
    const std::string id = placementOf(placementId);
    // Reports a refusal on the spot: the callback gets Failed before show returns.
    auto fail = [&](const std::string& why) {
        eng::Log::warning("video ad network: placement " + id + " " + why + "; nothing is shown");
        if (options.resultCallback) options.resultCallback(ShowResult::Failed);
    };
    VideoAdNetwork* v = state();
    if (!v) return;
    if (!isReady(id)) return fail("is not ready");
    AdNetworkHost* host = AdNetworkHost::get();
    eng::Ref<VideoAdNetwork> self(v);
    // Copied because options is the caller's reference and may be gone by the time the card
    // closes.
    auto callback = options.resultCallback;
    AdCard* card =
        host->showCard({net().displayName(), id == "rewardedVideo" ? "Rewarded video" : "Video", 10, v->testMode_},
                       [self, id, callback](bool watchedToEnd) {
                           net().trace("close", {{"placement", id}, {"finished", watchedToEnd}});
                           if (VideoAdNetwork* n = self.get()) {
                               // The state is updated and the next load requested before the
                               // game's callback runs, so isShowing is already false there.
                               n->showing_ = false;
                               n->loadPlacement(id);
                           }
                           // A card watched to the end gives Finished, and one closed earlier
                           // gives Skipped.
                           if (callback) callback(watchedToEnd ? ShowResult::Finished : ShowResult::Skipped);
                       });
    if (!card) return fail("cannot show while another ad is on screen");
    // Changed only once the card exists. A show blocked by another ad leaves the placement ready.
    v->ready_[id] = false;
    v->showing_ = true;
    net().trace("show", {{"placement", id}});
}

void VideoAdNetwork::showBanner(const std::string& placementId) {
    VideoAdNetwork* v = state();
    if (!v) return;
    net().trace("show", {{"placement", placementId}, {"format", "banner"}, {"size", "320x50"}});
    if (!v->initialized_) {
        eng::Log::warning("video ad network: the banner needs the network initialised; nothing is shown");
        return;
    }
    // Set before the load starts, so that the callback places the banner unless hideBanner has
    // cleared it in the meantime.
    v->bannerWanted_ = true;
    // A banner that was loaded earlier is placed straight away, without a new request.
    if (v->bannerLoaded_) {
        v->placeBanner();
        return;
    }
    eng::Ref<VideoAdNetwork> self(v);
    net().load([self, placementId](const std::string& error) {
        VideoAdNetwork* n = self.get();
        if (!n) return;
        if (!error.empty()) {
            net().trace("load_failed", {{"placement", placementId}, {"format", "banner"}, {"error", error}});
            return;
        }
        // Recorded even if the banner was hidden during the load, so the next showBanner can place
        // it at once.
        n->bannerLoaded_ = true;
        net().trace("loaded", {{"placement", placementId}, {"format", "banner"}});
        if (n->bannerWanted_) n->placeBanner();
    });
}

void VideoAdNetwork::setBannerPosition(BannerPosition position) {
    VideoAdNetwork* v = state();
    if (!v) return;
    v->bannerPosition_ = position;
    // Moves a strip that is on screen now. Otherwise the new position waits for the next
    // placement, so setting it does not bring up a hidden banner.
    if (v->strip_.visible()) v->placeBanner();
}

void VideoAdNetwork::hideBanner(bool destroy) {
    VideoAdNetwork* v = state();
    if (!v) return;
    net().trace("hide", {{"format", "banner"}, {"destroy", destroy}});
    v->bannerWanted_ = false;
    // With destroy, the next showBanner has to load again. Without it, bannerLoaded_ stays set and
    // the banner returns with no load.
    if (destroy) {
        v->bannerLoaded_ = false;
        v->strip_.remove();
    } else {
        v->strip_.hide();
    }
}

void VideoAdNetwork::placeBanner() {
    // The screen size is read afresh, so each placement fits the current screen.
    auto s = services().device().screenSize();
    const BannerAnchor anchor =
        bannerPosition_ == BannerPosition::TopCenter ? BannerAnchor::TopCentre : BannerAnchor::BottomCentre;
    strip_.show(net().displayName() + " banner 320x50", eng::bannerRect(anchor, {320, 50}, {s.width, s.height}));
}

}  // namespace eng
