/*
 * Keeps two independent ads, an interstitial and a rewarded one, behind class-wide calls that act
 * on the one network component held by the host. A valid key must be set before initialize, and
 * loading or showing needs initialize first. ready() enforces that order, then load() and show()
 * do the work for either format, using the format as an index into the ready flags and load
 * numbers.
 */
#include "engine/standins/ads/InterstitialNetwork.h"

#include "engine/core/Log.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/StandInNetwork.h"

#include <algorithm>

namespace eng {

namespace {
const StandInNetwork& net() { return AdNetworks::interstitial(); }
}  // namespace

// Both the length and the characters must fit: 85 letters fail, and so do 86 characters with a
// space among them. The ranges are spelled out, so the locale has no say.
bool InterstitialNetwork::isValidSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

void InterstitialNetwork::setSdkKey(const std::string& key) {
    if (InterstitialNetwork* n = AdNetworkHost::network<InterstitialNetwork>()) n->sdkKey_ = key;
}

void InterstitialNetwork::initialize() {
    InterstitialNetwork* n = AdNetworkHost::network<InterstitialNetwork>();
    if (!n) return;
    // An empty key fails this check too, so calling initialize before setSdkKey ends here. The
    // flag is not cleared on a bad key: a network that is already initialised stays so.
    if (!isValidSdkKey(n->sdkKey_)) {
        eng::Log::error("interstitial network: the SDK key must be 86 letters, digits, '_' or '-'; not initialised");
        return;
    }
    n->initialized_ = true;
    net().trace("init");
}

// The gate for loading and showing. It returns null in two cases: silently when there is no
// network component, and with a warning naming the operation when initialize has not succeeded.
InterstitialNetwork* InterstitialNetwork::ready(std::string_view operation) {
    InterstitialNetwork* n = AdNetworkHost::network<InterstitialNetwork>();
    if (n && !n->initialized_) {
        eng::Log::warning("interstitial network: " + std::string(operation) + " before initialize; nothing happens");
        return nullptr;
    }
    return n;
}

void InterstitialNetwork::preloadInterstitial() {
    if (InterstitialNetwork* n = ready("preloadInterstitial")) n->load(Format::Interstitial);
}

void InterstitialNetwork::loadRewardedInterstitial() {
    if (InterstitialNetwork* n = ready("loadRewardedInterstitial")) n->load(Format::Rewarded);
}

// Needs no initialize check, because the flag is set by a finished load and loads start behind
// ready().
bool InterstitialNetwork::isRewardedInterstitialReady() {
    InterstitialNetwork* n = AdNetworkHost::network<InterstitialNetwork>();
    return n && n->ready_[int(Format::Rewarded)];
}

bool InterstitialNetwork::isInterstitialPreloaded() {
    InterstitialNetwork* n = AdNetworkHost::network<InterstitialNetwork>();
    return n && n->ready_[int(Format::Interstitial)];
}

void InterstitialNetwork::showRewardedInterstitial() {
    if (InterstitialNetwork* n = ready("showRewardedInterstitial")) n->show(Format::Rewarded);
}

void InterstitialNetwork::showInterstitial() {
    if (InterstitialNetwork* n = ready("showInterstitial")) n->show(Format::Interstitial);
}

void InterstitialNetwork::load(Format f) {
    const char* format = f == Format::Rewarded ? "rewarded" : "interstitial";
    // Interstitial is 0 and Rewarded is 1. A further format would need longer ready_ and
    // loadNumber_ arrays.
    const int i = int(f);
    // The ad loaded earlier is given up as soon as a new load starts, even if that load then
    // fails.
    ready_[i] = false;
    const int number = ++loadNumber_[i];
    net().trace("request", {{"format", format}});
    eng::Ref<InterstitialNetwork> self(this);
    net().load([self, i, number, format](const std::string& error) {
        InterstitialNetwork* n = self.get();
        // Load numbers are kept per format, so a second interstitial load drops the first one's
        // result but leaves a pending rewarded load alone.
        if (!n || n->loadNumber_[i] != number) return;
        n->ready_[i] = error.empty();
        if (error.empty())
            net().trace("loaded", {{"format", format}});
        else
            net().trace("load_failed", {{"format", format}, {"error", error}});
    });
}

void InterstitialNetwork::show(Format f) {
    const char* format = f == Format::Rewarded ? "rewarded" : "interstitial";
    if (!ready_[int(f)]) {
        eng::Log::warning(std::string("interstitial network: no ") + format +
                          " interstitial is ready; nothing is shown");
        return;
    }
    AdNetworkHost* host = AdNetworkHost::get();
    std::string name = format;
    if (!host ||
        !host->showCard({net().displayName(), f == Format::Rewarded ? "Rewarded interstitial" : "Interstitial", 5},
                        [name](bool) {
                            net().trace("close", {{"format", name}});
                        })) {
        eng::Log::warning("interstitial network: another ad is on screen; nothing is shown");
        return;
    }
    // Reached only when a card was made. A refused show keeps the ad ready for another try, while
    // a successful one uses it up until the next load.
    ready_[int(f)] = false;
    net().trace("show", {{"format", format}});
}

}  // namespace eng
