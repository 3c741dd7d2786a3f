/*
 * Runs an interstitial, a rewarded video and a banner for one network component, reached through
 * class-wide calls. init checks the key and starts the first rewarded load, and closing a rewarded
 * card starts the next, so the game never asks for one. The banner has separate loaded and wanted
 * flags and is placed once both are set, whichever comes first. Load results arrive later in
 * callbacks, which fetch the component again and stop if it is gone.
 */
#include "engine/standins/ads/MediationNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/BannerLayout.h"
#include "engine/standins/ads/StandInNetwork.h"

#include <algorithm>

namespace eng {

namespace {
const StandInNetwork& net() { return AdNetworks::mediation(); }
const char* positionName(MediationNetwork::BannerPosition p) {
    return p == MediationNetwork::BannerPosition::Top ? "top" : "bottom";
}
}  // namespace

// Exactly 8 characters from 0-9 and a-f. An upper-case 'A' fails, as does a key of 7 or 9
// characters.
bool MediationNetwork::isValidAppKey(std::string_view key) {
    return key.size() == 8 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Returns null without a network component, and also, with a warning, before init has succeeded.
// Callers just return on null.
MediationNetwork* MediationNetwork::ready(std::string_view operation) {
    MediationNetwork* m = AdNetworkHost::network<MediationNetwork>();
    if (m && !m->initialized_) {
        eng::Log::warning("mediation network: " + std::string(operation) + " before init; nothing happens");
        return nullptr;
    }
    return m;
}

void MediationNetwork::init(const std::string& appKey) {
    MediationNetwork* m = AdNetworkHost::network<MediationNetwork>();
    if (!m) return;
    if (!isValidAppKey(appKey)) {
        eng::Log::error("mediation network: the app key must be 8 lower-case hexadecimal characters; not initialised");
        return;
    }
    net().trace("init");
    // A repeated init with a valid key is traced but goes no further, so it does not start a
    // second rewarded load or drop a video that is ready.
    if (m->initialized_) return;
    m->initialized_ = true;
    m->loadRewardedVideo();
}

void MediationNetwork::loadRewardedVideo() {
    // Stays false until the callback reports success, so a failed load leaves no video available.
    rewardedReady_ = false;
    net().trace("request", {{"format", "rewarded"}});
    eng::Ref<MediationNetwork> self(this);
    net().load([self](const std::string& error) {
        MediationNetwork* m = self.get();
        if (!m) return;
        if (error.empty()) {
            m->rewardedReady_ = true;
            net().trace("loaded", {{"format", "rewarded"}});
        } else {
            net().trace("load_failed", {{"format", "rewarded"}, {"error", error}});
        }
    });
}

void MediationNetwork::loadInterstitial() {
    MediationNetwork* m = ready("loadInterstitial");
    if (!m) return;
    m->interstitialReady_ = false;
    net().trace("request", {{"format", "interstitial"}});
    eng::Ref<MediationNetwork> self(m);
    net().load([self](const std::string& error) {
        MediationNetwork* n = self.get();
        if (!n) return;
        n->interstitialReady_ = error.empty();
        if (error.empty())
            net().trace("loaded", {{"format", "interstitial"}});
        else
            net().trace("load_failed", {{"format", "interstitial"}, {"error", error}});
    });
}

// No init check is needed: the flag is set only by a rewarded load, and the first of those starts
// in init.
bool MediationNetwork::isRewardedVideoAvailable() {
    MediationNetwork* m = AdNetworkHost::network<MediationNetwork>();
    return m && m->rewardedReady_;
}

void MediationNetwork::showRewardedVideo() {
    MediationNetwork* m = ready("showRewardedVideo");
    if (!m) return;
    if (!m->rewardedReady_) {
        eng::Log::warning("mediation network: no rewarded video is available; nothing is shown");
        return;
    }
    AdNetworkHost* host = AdNetworkHost::get();
    eng::Ref<MediationNetwork> self(m);
    if (!host || !host->showCard({net().displayName(), "Rewarded video", 10}, [self](bool) {
            net().trace("close", {{"format", "rewarded"}});
            // The next video is requested when the card closes, not when it opens, so none is
            // available while this one is on screen.
            if (MediationNetwork* n = self.get()) n->loadRewardedVideo();
        })) {
        eng::Log::warning("mediation network: another ad is on screen; the rewarded video is not shown");
        return;
    }
    // Cleared only after the card was accepted. If another ad blocked it, the video stays
    // available.
    m->rewardedReady_ = false;
    net().trace("show", {{"format", "rewarded"}});
}

// The size goes unused because BannerSize has a single value, 320x50.
void MediationNetwork::loadBanner(BannerSize, BannerPosition position) {
    MediationNetwork* m = ready("loadBanner");
    if (!m) return;
    m->bannerPosition_ = position;
    m->bannerLoaded_ = false;
    // The old strip goes at once, but bannerWanted_ is kept. After displayBanner, a new loadBanner
    // therefore brings the new banner up by itself when it succeeds.
    m->strip_.remove();
    net().trace("request", {{"format", "banner"}, {"size", "320x50"}, {"position", positionName(position)}});
    const int number = ++m->bannerLoadNumber_;
    eng::Ref<MediationNetwork> self(m);
    net().load([self, number](const std::string& error) {
        MediationNetwork* n = self.get();
        // With two loads under way, the first callback holds 1 while bannerLoadNumber_ is 2, so
        // the first result cannot mark the newer request as loaded.
        if (!n || n->bannerLoadNumber_ != number) return;
        if (!error.empty()) {
            net().trace("load_failed", {{"format", "banner"}, {"error", error}});
            return;
        }
        n->bannerLoaded_ = true;
        net().trace("loaded", {{"format", "banner"}});
        if (n->bannerWanted_) n->placeBanner();
    });
}

void MediationNetwork::displayBanner() {
    MediationNetwork* m = ready("displayBanner");
    if (!m) return;
    net().trace("show", {{"format", "banner"}, {"size", "320x50"}, {"position", positionName(m->bannerPosition_)}});
    // Set even when no banner is loaded yet, so the load callback knows to place it on arrival.
    m->bannerWanted_ = true;
    if (m->bannerLoaded_) m->placeBanner();
}

// Skips ready(), so hiding before init gives no warning. Clearing bannerWanted_ also stops a load
// still under way from placing its banner, while bannerLoaded_ is kept so that displayBanner can
// bring it back without a load.
void MediationNetwork::hideBanner() {
    MediationNetwork* m = AdNetworkHost::network<MediationNetwork>();
    if (!m) return;
    net().trace("hide", {{"format", "banner"}});
    m->bannerWanted_ = false;
    m->strip_.hide();
}

void MediationNetwork::placeBanner() {
    auto s = services().device().screenSize();
    const BannerAnchor anchor =
        bannerPosition_ == BannerPosition::Top ? BannerAnchor::TopCentre : BannerAnchor::BottomCentre;
    // The eng:: is needed: inside this class a plain bannerRect finds the member that returns the
    // strip's rectangle, not the layout function.
    strip_.show(net().displayName() + " banner 320x50", eng::bannerRect(anchor, {320, 50}, {s.width, s.height}));
}

}  // namespace eng
