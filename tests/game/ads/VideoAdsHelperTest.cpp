#include "AdsTestSupport.h"

#include "game/ads/VideoAdsHelper.h"
#include "game/core/ProgressKeys.h"

#include <regex>

namespace K = ProgressKeys;
using Result = eng::VideoAdNetwork::ShowResult;

namespace {
class VideoHelper : public AdsTest {
protected:
    VideoAdsHelper* startHelper(bool testMode = false) {
        auto* h = engine->createObject("VideoAdsHelper")->addComponent<VideoAdsHelper>();
        // Set before the first frame runs, because the initialisation during run below reads it.
        h->enableTestMode = testMode;
        run(1.2);  // initialised, then its placements loaded
        return h;
    }
    // Callbacks that write what ran into `ran`.
    std::string ran;
    // Appends rather than assigns, so `ran` shows order and repeats: a callback run twice would
    // give "finished,finished,continue". The pointer is kept, not the text, so pass string
    // literals.
    VideoAdsHelper::Callback note(const char* what) {
        return [this, what] { ran += what; };
    }
};
}  // namespace

TEST_F(VideoHelper, PrecheckInitialisesOnceAndLogsWhenTheNetworkIsReady) {
    auto* first = startHelper(true);
    EXPECT_TRUE(VideoAdsHelper::isInitialized());
    EXPECT_EQ(logged("warning", "test mode needs a development build"), 1);
    EXPECT_FALSE(eng::AdNetworkHost::network<eng::VideoAdNetwork>()->testMode());
    EXPECT_EQ(logged("info", "with test mode disabled"), 1);
    int initialisedLines = 0;
    // The pattern wants exactly one decimal and nothing after "seconds": "initialised after 0.5
    // seconds" counts, "initialised after 0.52 seconds" does not.
    for (auto& ev : trace().capturedOfType("log"))
        if (std::regex_search(ev["text"].get<std::string>(), std::regex("initialised after [0-9]+\\.[0-9] seconds$")))
            ++initialisedLines;
    EXPECT_EQ(initialisedLines, 1);
    EXPECT_TRUE(first->object().keptAcrossLoads());

    // The captured events are not cleared in between, so a single "init" covers both helpers: the
    // second one warns and leaves the network alone.
    startHelper();
    EXPECT_EQ(logged("warning", "already initialised"), 1);
    EXPECT_EQ(ads("video", "init").size(), 1u);
}

TEST_F(VideoHelper, TestModeNeedsADevelopmentBuild) {
    // Comes before the helper starts, since test mode is settled during initialisation.
    configure(R"({"developmentBuild": true, "adNetworks": {"video": {"loadSeconds": 0.5}}})");
    startHelper(true);
    EXPECT_TRUE(eng::AdNetworkHost::network<eng::VideoAdNetwork>()->testMode());
    EXPECT_EQ(logged("warning", "test mode"), 0);
    EXPECT_EQ(logged("info", "with test mode enabled"), 1);
}

namespace {
// How a video ad ends, the callbacks that run and the outcome line logged.
struct Outcome {
    const char* name;
    double watchSeconds;  // then the player closes the card; < 0: another ad is already up
    // The exact text of `ran`, with the outcome's callback before "continue".
    std::string ran;
    const char* level;
    const char* line;
};
class VideoOutcome : public VideoHelper, public testing::WithParamInterface<Outcome> {};
}  // namespace

TEST_P(VideoOutcome, RunsItsCallbackThenContinue) {
    const Outcome& c = GetParam();
    startHelper();
    ran.clear();
    trace().clearCaptured();
    // The card already up makes ShowAd fail. No frame runs in this case, so the failure and
    // continue callbacks must have run before ShowAd returned.
    if (c.watchSeconds < 0) eng::AdNetworkHost::get()->showCard({"Another", "Interstitial", 5}, {});
    VideoAdsHelper::ShowAd("video", note("finished,"), note("skipped,"), note("failed,"), note("continue"));
    if (c.watchSeconds >= 0) {
        run(c.watchSeconds);
        EXPECT_EQ(ran, "") << "nothing runs while the video plays";
        closeCard();
    }
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(logged(c.level, c.line), 1);
}
// Test names may not contain spaces, so the readable case names go through caseName.
INSTANTIATE_TEST_SUITE_P(
    VideoHelper, VideoOutcome,
    testing::Values(Outcome{"watched to the end", 10.1, "finished,continue", "info", "The ad was successfully shown."},
                    Outcome{"closed early", 2, "skipped,continue", "warning",
                            "The ad was skipped before reaching the end."},
                    Outcome{"could not show", -1, "failed,continue", "error", "The ad failed to be shown."}),
    [](const auto& info) { return caseName(info.param.name); });

TEST_F(VideoHelper, ContinueRunsForAnyResultAndOnlyTheStoredCallbacksRun) {
    startHelper();
    VideoAdsHelper::ShowAd("video", note("finished,"), {}, {}, note("continue"));
    // Feeds in a result that matches none of the three outcomes while the ad is still up.
    // "continue" alone in `ran` shows that the finished callback was passed over.
    VideoAdsHelper::HandleShowResult(Result(7));
    EXPECT_EQ(ran, "continue");
    for (const char* level : {"info", "warning", "error"}) EXPECT_EQ(logged(level, "The ad "), 0) << "no outcome line";

    // A second call without callbacks clears the stored ones.
    closeCard();
    // Gives the placement time to load again, as ShowAd only warns when it is not ready. `ran` is
    // cleared after the close, so anything the first ad's ending added does not count.
    run(0.6);
    ran.clear();
    VideoAdsHelper::ShowAd("video");
    // An empty std::function tests false, so these two show that the callbacks of the first call
    // are gone.
    EXPECT_FALSE(VideoAdsHelper::_handleFinished);
    EXPECT_FALSE(VideoAdsHelper::_onContinue);
    run(10.1);
    closeCard();
    EXPECT_EQ(ran, "");
}

namespace {
// A placement asked for before the network is ready ("" the default one), and the warning's end.
struct NotReady {
    std::string zone;
    const char* line;
};
class VideoNotReady : public VideoHelper, public testing::WithParamInterface<NotReady> {
protected:
    // Not initialised yet: nothing is ready.
    void showBeforeReady(const std::string& zone) {
        // A starting value other than the 1 that a successful show leaves, so a write made too
        // early would be seen.
        store().write(K::Show_Ads, 4);
        // No frame runs between adding the component and ShowAd, which is what keeps the network
        // unready here.
        engine->createObject("VideoAdsHelper")->addComponent<VideoAdsHelper>();
        if (zone.empty())
            VideoAdsHelper::ShowAd();
        else
            VideoAdsHelper::ShowAd(zone, note("f"), note("s"), note("x"), note("c"));
    }
};
}  // namespace

TEST_P(VideoNotReady, APlacementNotReadyOnlyWarns) {
    const NotReady& c = GetParam();
    showBeforeReady(c.zone);
    EXPECT_EQ(logged("warning", "Unable to show ad. The ad placement " + std::string(c.line)), 1);
    EXPECT_EQ(ran, "");
    EXPECT_FALSE(store().has(K::POP));
    EXPECT_EQ(store().read(K::Show_Ads), 4);
    EXPECT_TRUE(ads("video", "show").empty());
}
// A test name may not be empty, so the empty zone is called "default".
INSTANTIATE_TEST_SUITE_P(VideoHelper, VideoNotReady,
                         testing::Values(NotReady{"", "zone default is not ready."},
                                         NotReady{"rewardedVideo", "zone rewardedVideo is not ready."},
                                         NotReady{"nosuchzone", "zone nosuchzone is not ready."}),
                         [](const auto& info) { return info.param.zone.empty() ? "default" : info.param.zone; });

// Uses the fixture without a parameter, so GetParam() must not be called here.
TEST_F(VideoNotReady, TheReadyPlacementAfterwardsOpensPopAndShows) {
    showBeforeReady("nosuchzone");
    run(1.2);
    VideoAdsHelper::ShowAd("");  // the default placement, now ready
    EXPECT_EQ(store().read(K::POP), 1);
    // Was 4 before the show. The refused call left it alone and this one sets it to 1.
    EXPECT_EQ(store().read(K::Show_Ads), 1);
    auto shown = ads("video", "show");
    ASSERT_EQ(shown.size(), 1u);
    // The empty name was resolved to "video" before it reached the network.
    EXPECT_EQ(shown[0]["placement"], "video");
    EXPECT_TRUE(VideoAdsHelper::isShowing());
}

TEST_F(VideoHelper, BannerShowsAtTheTopCentreAndHidesWithoutGoingAway) {
    startHelper();
    VideoAdsHelper::ShowBannerAd();
    run(0.6);
    eng::VideoAdNetwork* net = eng::AdNetworkHost::network<eng::VideoAdNetwork>();
    ASSERT_TRUE(net->bannerVisible());
    // Centred on a width of 1280: (1280 - 320) / 2 = 480.
    EXPECT_EQ(net->bannerRect(), (eng::PixelRect{480, 0, 320, 50}));
    VideoAdsHelper::Hidee();
    EXPECT_FALSE(net->bannerVisible());
    // No frames run before the check, so the banner has to be back at once.
    VideoAdsHelper::ShowBannerAd();
    EXPECT_TRUE(net->bannerVisible()) << "a hidden banner comes back without a new load";
}
