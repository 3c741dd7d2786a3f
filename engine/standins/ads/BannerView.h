#pragma once
#include "engine/standins/ads/AdEvent.h"
#include "engine/standins/ads/AdRequest.h"
#include "engine/standins/ads/AdSize.h"
#include "engine/standins/ads/BannerStrip.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng {

// The primary network's banner view: made for a unit with a size and a named position or a
// custom point (pixels from the top-left corner), loaded, shown and hidden. It shows as a strip
// once it is loaded and asked to show. After its own failed-to-load listeners it runs
// `afterFailedToLoad`, through which the game hears of every failed load.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    using Event = AdEvent<BannerView&, const std::string&>;

    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, int x, int y);

    void loadAd(const AdRequest& request);
    void show();
    void hide();  // not destroyed: a later show brings it back

    const std::string& unitId() const { return unitId_; }
    AdSize size() const { return size_; }
    std::string positionName() const;  // "top", "bottom", "top-right", "bottom-right" or "x,y"
    bool isLoaded() const { return loaded_; }
    bool visible() const { return strip_.visible(); }
    const eng::PixelRect& rect() const { return strip_.rect(); }  // where it was drawn last

    Event OnAdLoaded;
    Event OnAdFailedToLoad;
    std::function<void()> afterFailedToLoad;  // after every OnAdFailedToLoad listener, even ones added late

private:
    BannerView(std::string unitId, AdSize size) : unitId_(std::move(unitId)), size_(size) {}
    void trace(std::string_view op, const std::string& error = {}) const;
    void place();

    std::string unitId_;
    AdSize size_;
    std::optional<AdPosition> position_;
    int x_ = 0, y_ = 0;
    bool loaded_ = false;
    bool shown_ = false;
    int loadNumber_ = 0;
    BannerStrip strip_;
};

}  // namespace eng
