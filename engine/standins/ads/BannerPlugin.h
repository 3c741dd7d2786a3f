#pragma once
#include "engine/core/Component.h"
#include "engine/standins/ads/BannerStrip.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A banner size of the banner plugin: a width and a height in pixels, or the full-width smart size.
struct PluginAdSize {
    int width = 320;
    int height = 50;
    bool smart = false;

    static PluginAdSize of(int w, int h) { return {w, h, false}; }
    static PluginAdSize SmartBanner() { return {0, 0, true}; }
    std::string name() const;  // "400x70" or "smart"
};

// The banner plugin: a second bridge to the primary network that places banners by unit id,
// size, relative position, vertical margin and instance name, and reports its events to
// listeners as name strings. One per run, reached through Instance().
class BannerPlugin : public eng::Component {
public:
    using Listener = std::function<void(const std::string& eventName, const std::string& message)>;

    // Relative positions of showBannerRelative.
    enum Position {
        ABSOLUTE = 0,
        TOP_LEFT,
        TOP_CENTER,
        TOP_RIGHT,
        MIDDLE_LEFT,
        MIDDLE_CENTER,
        MIDDLE_RIGHT,
        BOTTOM_LEFT,
        BOTTOM_CENTER,
        BOTTOM_RIGHT
    };
    static constexpr std::string_view onAdLoaded = "onAdLoaded";  // the event of an ad that has loaded
    static constexpr std::string_view onAdFailedToLoad = "onAdFailedToLoad";

    static BannerPlugin* Instance();  // null without a running engine

    void addBannerListener(Listener l);
    void addInterstitialListener(Listener l);
    void addRewardedVideoListener(Listener l);
    void addNativeBannerListener(Listener l);
    void initialize(const std::map<std::string, std::string>& properties = {});
    bool initialized() const { return initialized_; }

    // Shows (after its load) the banner `instanceName`, replacing one of that name shown before.
    void showBannerRelative(const std::string& unitId, PluginAdSize size, int position, int marginY,
                            const std::string& instanceName);
    // The plugin's own interstitial; the game never loads one, so this only says so.
    void showInterstitial();

    bool bannerVisible(const std::string& instanceName) const;
    eng::PixelRect bannerRect(const std::string& instanceName) const;

private:
    struct Banner {
        std::string unitId;
        PluginAdSize size;
        int position = TOP_CENTER;
        int marginY = 0;
        int loadNumber = 0;
        std::unique_ptr<BannerStrip> strip = std::make_unique<BannerStrip>();
    };
    static void fire(const std::vector<Listener>& listeners, std::string_view event, const std::string& message);

    bool initialized_ = false;
    std::vector<Listener> banner_, interstitial_, rewarded_, native_;
    std::map<std::string, Banner> banners_;
};

}  // namespace eng
