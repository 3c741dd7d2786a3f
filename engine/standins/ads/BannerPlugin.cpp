/*
 * Places banners by instance name and reports the outcome to listeners. showBannerRelative()
 * stores the request under its name, takes the old strip down and starts a load; the load's
 * callback finds the record again, works out the rectangle and shows the strip. A load number kept
 * per name joins the two halves, so a request overtaken by a newer one has no effect. The
 * component lives on the ad host's object, which is where Instance() finds it.
 */
#include "engine/standins/ads/BannerPlugin.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/BannerLayout.h"
#include "engine/standins/ads/StandInNetwork.h"

namespace eng {

std::string PluginAdSize::name() const {
    return smart ? std::string("smart") : std::to_string(width) + "x" + std::to_string(height);
}

BannerPlugin* BannerPlugin::Instance() { return AdNetworkHost::network<BannerPlugin>(); }

// Empty listeners are dropped here because fire() calls each one untested, and calling an empty
// std::function throws.
void BannerPlugin::addBannerListener(Listener l) {
    if (l) banner_.push_back(std::move(l));
}
void BannerPlugin::addInterstitialListener(Listener l) {
    if (l) interstitial_.push_back(std::move(l));
}
void BannerPlugin::addRewardedVideoListener(Listener l) {
    if (l) rewarded_.push_back(std::move(l));
}
void BannerPlugin::addNativeBannerListener(Listener l) {
    if (l) native_.push_back(std::move(l));
}

void BannerPlugin::initialize(const std::map<std::string, std::string>& properties) {
    initialized_ = true;
    AdNetworks::bannerPlugin().trace("init", {{"properties", properties}});
}

// Iterates over a copy, so a listener may add another without invalidating the loop; the new one
// first hears the next event.
void BannerPlugin::fire(const std::vector<Listener>& listeners, std::string_view event, const std::string& message) {
    auto copy = listeners;
    for (auto& l : copy) l(std::string(event), message);
}

void BannerPlugin::showBannerRelative(const std::string& unitId, PluginAdSize size, int position, int marginY,
                                      const std::string& instanceName) {
    const StandInNetwork& net = AdNetworks::bannerPlugin();
    // A bad position is refused before any state changes: a banner already up under this name
    // stays, and listeners are not told.
    if (position < ABSOLUTE || position > BOTTOM_RIGHT) {
        eng::Log::error("banner plugin: position " + std::to_string(position) + " is not 0 to 9; banner '" +
                        instanceName + "' is not shown");
        return;
    }
    // ABSOLUTE takes 0, so the other positions are one above their BannerAnchor: BOTTOM_CENTER is
    // 8 and the anchor is 7.
    const std::string positionName =
        position == ABSOLUTE ? std::string("absolute") : std::string(anchorName(BannerAnchor(position - 1)));
    net.trace("request", {{"unit", unitId},
                          {"size", size.name()},
                          {"position", positionName},
                          {"margin", marginY},
                          {"instance", instanceName}});
    // Creates the record the first time a name is used. The old strip goes now rather than when
    // the load ends, so the name shows nothing while loading, or after a failure.
    Banner& b = banners_[instanceName];
    b.strip->remove();
    b.unitId = unitId;
    b.size = size;
    b.position = position;
    b.marginY = marginY;
    // Raised before the unit id is checked, so even a request that fails at once cancels an
    // earlier load still under way for this name.
    const int number = ++b.loadNumber;
    if (unitId.empty()) {
        // Nothing to ask the network for: fail at once, as the plugin does for a missing unit.
        net.trace("load_failed", {{"unit", unitId}, {"instance", instanceName}, {"error", "no unit id"}});
        fire(banner_, onAdFailedToLoad, "no unit id for banner " + instanceName);
        return;
    }
    // The callback may run after the plugin or the record has changed, so it carries a Ref and the
    // instance name and looks both up again, never a pointer to the Banner.
    eng::Ref<BannerPlugin> self(this);
    net.load([self, instanceName, number, positionName](const std::string& error) {
        BannerPlugin* p = self.get();
        if (!p) return;
        auto it = p->banners_.find(instanceName);
        // Two quick requests for one name get numbers 1 and 2. When load 1 ends it finds 2 in the
        // record and returns, with no strip and no event.
        if (it == p->banners_.end() || it->second.loadNumber != number) return;
        Banner& banner = it->second;
        const StandInNetwork& n = AdNetworks::bannerPlugin();
        if (!error.empty()) {
            n.trace("load_failed", {{"unit", banner.unitId}, {"instance", instanceName}, {"error", error}});
            fire(p->banner_, onAdFailedToLoad, error);
            return;
        }
        auto s = p->services().device().screenSize();
        const glm::ivec2 screen{s.width, s.height};
        const glm::ivec2 px = banner.size.smart ? glm::ivec2{screen.x, smartBannerHeight(screen.y)}
                                                : glm::ivec2{banner.size.width, banner.size.height};
        // An absolute banner starts at the left edge, with the margin as its distance from the
        // top.
        eng::PixelRect r = banner.position == ABSOLUTE
                               ? eng::PixelRect{0, float(banner.marginY), float(px.x), float(px.y)}
                               : eng::bannerRect(BannerAnchor(banner.position - 1), px, screen, banner.marginY);
        banner.strip->show(n.displayName() + " banner " + banner.size.name(), r);
        n.trace("loaded", {{"unit", banner.unitId}, {"instance", instanceName}});
        n.trace("show", {{"unit", banner.unitId},
                         {"size", banner.size.name()},
                         {"position", positionName},
                         {"instance", instanceName}});
        // Fired last, so listeners that query the banner find the new strip in place. The message
        // is the instance name here, but the error text when a load fails.
        fire(p->banner_, onAdLoaded, instanceName);
    });
}

void BannerPlugin::showInterstitial() {
    AdNetworks::bannerPlugin().trace("show", {{"format", "interstitial"}, {"shown", false}});
    eng::Log::warning("banner plugin: no interstitial is loaded; nothing is shown");
}

bool BannerPlugin::bannerVisible(const std::string& instanceName) const {
    auto it = banners_.find(instanceName);
    return it != banners_.end() && it->second.strip->visible();
}

// An unknown name gives a default rectangle, not an error.
eng::PixelRect BannerPlugin::bannerRect(const std::string& instanceName) const {
    auto it = banners_.find(instanceName);
    return it != banners_.end() ? it->second.strip->rect() : eng::PixelRect{};
}

}  // namespace eng
