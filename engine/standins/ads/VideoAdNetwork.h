#pragma once
#include "engine/core/Component.h"
#include "engine/standins/ads/BannerStrip.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The video ad network: a game id, named placements that load once it has initialised (and
// again after each show), a show-result callback and a banner. Class-wide operations.
class VideoAdNetwork : public eng::Component {
public:
    enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
    struct ShowOptions {
        std::function<void(ShowResult)> resultCallback;
    };
    enum class BannerPosition { TopCenter, BottomCenter };

    static constexpr std::string_view defaultPlacement = "video";
    static constexpr std::string_view bannerPlacement = "Banner";

    static bool isSupported();  // the stand-in runs everywhere
    static bool isInitialized();
    static bool isShowing();
    static void initialize(const std::string& gameId, bool testMode);
    // A placement the network knows ("video", "rewardedVideo"); none means the default one.
    static bool isReady(const std::optional<std::string>& placementId = std::nullopt);
    // Shows the placement when ready; otherwise the result is Failed at once.
    static void show(const std::optional<std::string>& placementId, const ShowOptions& options);
    static void showBanner(const std::string& placementId);
    static void setBannerPosition(BannerPosition position);
    static void hideBanner(bool destroy = false);

    bool testMode() const { return testMode_; }
    bool bannerVisible() const { return strip_.visible(); }
    const eng::PixelRect& bannerRect() const { return strip_.rect(); }

private:
    void loadPlacement(const std::string& id);
    void placeBanner();

    bool initializing_ = false;
    bool initialized_ = false;
    bool testMode_ = false;
    bool showing_ = false;
    std::map<std::string, bool> ready_{{"video", false}, {"rewardedVideo", false}};
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    BannerStrip strip_;
};

}  // namespace eng
