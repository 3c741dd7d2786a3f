/*
 * Drives the ad networks on engine time and checks what they trace, log and put on screen. A test
 * writes its settings with configure(), starts a load through a network's own interface, lets time
 * pass with run(), and reads the traced steps with ads() and the log with logged(). The primary
 * network works through an ad object that the caller holds, while the others are reached through
 * static calls or a single instance. A full-screen ad appears as an AdCard, found by card() and
 * dismissed by closeCard(), and the last test lays that card out on several screen shapes.
 */
#include "tests/engine/standins/ads/StandInsFixture.h"

#include "engine/render/Font.h"
#include "engine/render/Resources.h"
#include "engine/standins/ads/BannerPlugin.h"
#include "engine/standins/ads/InterstitialAd.h"
#include "engine/standins/ads/InterstitialNetwork.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "engine/standins/ads/VideoAdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFrameBridge.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/CaseName.h"

#include <functional>

using StandIns = StandInsTest;

TEST_F(StandIns, InterstitialIsLoadedOnlyAfterItsDelayAndTracesEachStep) {
    configure(R"({"adNetworks": {"primary": {"loadSeconds": 2}}})");
    auto ad = eng::InterstitialAd::create("ca-app-pub-3940256099942544/1033173712");
    std::vector<std::string> events;
    ad->OnAdLoaded.add([&](eng::InterstitialAd&, const std::string&) { events.push_back("loaded"); });
    ad->loadAd(eng::AdRequest{});
    // The two runs stop just short of the 2 seconds set above and just past them, at 1.9 and 2.1,
    // so the exact frame on which the load ends doesn't matter.
    run(1.9);
    EXPECT_FALSE(ad->isLoaded());
    run(0.2);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});

    engine->setTimeScale(0);  // ads show over a paused game
    ad->show();
    ad->show();  // one load, one show
    auto all = ads("primary");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["op"], "request");
    EXPECT_EQ(all[0]["unit"], "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(all[1]["op"], "loaded");
    EXPECT_EQ(all[2]["op"], "show");
    EXPECT_FALSE(ad->isLoaded());
    // The warning comes from the second show(). The first one used up the load, so the second
    // finds nothing to show and adds no fourth entry to the trace.
    EXPECT_EQ(logged("warning", "is not loaded"), 1);
}

namespace {
// A network told to fail or not to fill, or offline whatever it is told, how its load starts and
// is seen, and the error it ends with.
struct EmptyLoad {
    std::string network;
    std::string settings;  // the network's entry
    bool reachable;
    // One signature serves all networks, though only the primary's functions use the pointer. It
    // is passed by reference here because loadPrimary creates the ad in it.
    std::function<void(std::shared_ptr<eng::InterstitialAd>&)> start;
    std::function<bool(const std::shared_ptr<eng::InterstitialAd>&)> ready;
    std::string error;
};
class StandInEmptyLoad : public StandInsTest, public testing::WithParamInterface<EmptyLoad> {
protected:
    // Holding the ad here keeps it alive from the start of the load, through the time that passes,
    // to the check at the end. Each case gets a new fixture, so it starts out null.
    std::shared_ptr<eng::InterstitialAd> primary;  // the ad the primary network's cases load
};

void loadPrimary(std::shared_ptr<eng::InterstitialAd>& ad) { ad = eng::InterstitialAd::create("u"), ad->loadAd({}); }
bool primaryLoaded(const std::shared_ptr<eng::InterstitialAd>& ad) { return ad->isLoaded(); }
void startMediation(std::shared_ptr<eng::InterstitialAd>&) { eng::MediationNetwork::init("0123abcd"); }
bool mediationReady(const std::shared_ptr<eng::InterstitialAd>&) {
    return eng::MediationNetwork::isRewardedVideoAvailable();
}
// Needs three steps in this order: the key, initialisation, then a preload. For mediation and
// video, the initialising call alone starts the load.
void startInterstitial(std::shared_ptr<eng::InterstitialAd>&) {
    eng::InterstitialNetwork::setSdkKey(std::string(86, 'k'));
    eng::InterstitialNetwork::initialize();
    eng::InterstitialNetwork::preloadInterstitial();
}
bool interstitialReady(const std::shared_ptr<eng::InterstitialAd>&) {
    return eng::InterstitialNetwork::isInterstitialPreloaded();
}
void startVideo(std::shared_ptr<eng::InterstitialAd>&) { eng::VideoAdNetwork::initialize("1234567", false); }
bool videoReady(const std::shared_ptr<eng::InterstitialAd>&) { return eng::VideoAdNetwork::isReady(); }

// The expected error follows from the settings: an entry that doesn't fill ends in "no fill",
// while one told to fail, or any entry when offline, ends in "network error".
const std::vector<EmptyLoad> emptyLoads = {
    {"primary", R"({"fill": false})", true, loadPrimary, primaryLoaded, "no fill"},
    {"primary", R"({"fail": true})", true, loadPrimary, primaryLoaded, "network error"},
    {"mediation", R"({"fill": false})", true, startMediation, mediationReady, "no fill"},
    {"interstitial", R"({"fail": true})", true, startInterstitial, interstitialReady, "network error"},
    {"video", R"({"fill": false})", true, startVideo, videoReady, "no fill"},
    // Offline, whatever a network is told: no fill from any of them.
    {"primary", "{}", false, loadPrimary, primaryLoaded, "network error"},
    {"mediation", "{}", false, startMediation, mediationReady, "network error"},
    {"interstitial", "{}", false, startInterstitial, interstitialReady, "network error"},
    {"video", "{}", false, startVideo, videoReady, "network error"},
};
}  // namespace

TEST_P(StandInEmptyLoad, EveryNetworkEndsItsLoadWithNothingWhenToldToFailOrNotToFillOrOffline) {
    const EmptyLoad& c = GetParam();
    // Drops whatever was traced before this point, so that the checks below see only this case's
    // load.
    trace().clearCaptured();
    // Puts the case into one JSON text; settings brings its own braces. The first case gives
    // {"networkReachable": true, "adNetworks": {"primary": {"fill": false}}}.
    configure(R"({"networkReachable": )" + std::string(c.reachable ? "true" : "false") + R"(, "adNetworks": {")" +
              c.network + R"(": )" + c.settings + "}}");
    c.start(primary);
    run(2.5);
    EXPECT_FALSE(c.ready(primary));
    auto failed = ads(c.network, "load_failed");
    ASSERT_FALSE(failed.empty());
    // Only the first failure is compared, so a network that tries again within the time still
    // passes.
    EXPECT_EQ(failed[0]["error"], c.error);
    EXPECT_TRUE(ads(c.network, "loaded").empty());
}
INSTANTIATE_TEST_SUITE_P(StandIns, StandInEmptyLoad, testing::ValuesIn(emptyLoads), [](const auto& info) {
    const EmptyLoad& c = info.param;
    // Offline has to be tested first. Those cases share the error "network error" with the ones
    // told to fail, so the primary and interstitial networks would each get the same name twice,
    // which gtest rejects.
    if (!c.reachable) return testsupport::caseName(c.network + " offline");
    return testsupport::caseName(c.network + " " + (c.error == "no fill" ? "no fill" : "fails"));
});

TEST_F(StandIns, BadNetworkSettingsAreNamedAndTheDefaultsApply) {
    // Both values have the wrong type, a text for the number and a number for the flag. Each must
    // be logged once under its full path and then replaced by its default, with which the ad loads
    // within 1.05 seconds.
    configure(R"({"adNetworks": {"primary": {"loadSeconds": "soon", "fill": 1}}})");
    auto ad = eng::InterstitialAd::create("u");
    ad->loadAd({});
    run(1.05);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(logged("error", "adNetworks.primary.loadSeconds"), 1);
    EXPECT_EQ(logged("error", "adNetworks.primary.fill"), 1);
}

TEST_F(StandIns, ShownAdIsAFullScreenCardOnTopThatCountsDownInRealTime) {
    eng::MediationNetwork::init("0123abcd");
    run(0.6);
    ASSERT_TRUE(eng::MediationNetwork::isRewardedVideoAvailable());
    // Stops game time. The countdown below still has to advance, because the card runs on unscaled
    // time.
    engine->setTimeScale(0);
    eng::MediationNetwork::showRewardedVideo();
    engine->step(1.0 / 60);
    eng::AdCard* c = card();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->object().activeInHierarchy());
    EXPECT_EQ(c->info().network, "Mediation Network");
    EXPECT_TRUE(c->closeButton()->isInteractable());
    EXPECT_GT(c->object().parent()->getComponent<eng::Canvas>()->sortingOrder(), 10000);
    run(2);
    // The ad lasts ten seconds: after about two of them 8 are left, and eight more bring it to its
    // end.
    EXPECT_EQ(c->countdownText()->text(), "Ad ends in 8");
    run(8);
    EXPECT_TRUE(c->watchedToEnd());
    EXPECT_EQ(c->countdownText()->text(), "Ad finished");

    // One ad at a time: a second network cannot put its card over the first.
    eng::InterstitialNetwork::setSdkKey(std::string(86, 'k'));
    eng::InterstitialNetwork::initialize();
    eng::InterstitialNetwork::preloadInterstitial();
    // The time scale is still 0, so that this load completes shows that loading, too, goes by
    // unscaled time.
    run(0.6);
    // The refused show must leave everything as it was: the same card stays up, and the preloaded
    // ad is not used up and can be shown later.
    eng::InterstitialNetwork::showInterstitial();
    EXPECT_EQ(card(), c);
    EXPECT_TRUE(eng::InterstitialNetwork::isInterstitialPreloaded());

    closeCard();
    EXPECT_EQ(card(), nullptr);
    ASSERT_EQ(ads("mediation", "close").size(), 1u);
    EXPECT_FALSE(eng::MediationNetwork::isRewardedVideoAvailable());
    run(0.6);
    EXPECT_TRUE(eng::MediationNetwork::isRewardedVideoAvailable()) << "it loads the next one by itself";
}

TEST_F(StandIns, PluginBannerIsAStripAtItsRelativePositionSizeAndMargin) {
    eng::BannerPlugin* plugin = eng::BannerPlugin::Instance();
    std::vector<std::string> events;
    plugin->addBannerListener([&](const std::string& name, const std::string&) { events.push_back(name); });
    plugin->showBannerRelative("ca-app-pub-3940256099942544/6300978111", eng::PluginAdSize::of(400, 70),
                               eng::BannerPlugin::BOTTOM_CENTER, 20, "defaultBanner");
    EXPECT_FALSE(plugin->bannerVisible("defaultBanner")) << "not before it has loaded";
    run(0.6);
    ASSERT_TRUE(plugin->bannerVisible("defaultBanner"));
    // On a screen of 1280 by 720 the strip is centred at (1280 - 400) / 2 = 440, and its top is at
    // 720 - 20 - 70 = 630, which leaves the margin of 20 below it.
    EXPECT_EQ(plugin->bannerRect("defaultBanner"), (eng::PixelRect{440, 630, 400, 70}));
    EXPECT_EQ(events, std::vector<std::string>{"onAdLoaded"});
    auto req = ads("bannerPlugin", "request");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0]["size"], "400x70");
    EXPECT_EQ(req[0]["position"], "bottom-centre");

    plugin->showBannerRelative("", eng::PluginAdSize::SmartBanner(), 12, 0, "other");
    EXPECT_EQ(logged("error", "position 12 is not 0 to 9"), 1);
}

namespace {
struct Screen {
    // Used as the end of the gtest case name, which may not hold characters such as a colon or a
    // space.
    const char* name;
    glm::ivec2 size;
};
const Screen screens[] = {
    {"Wide16x9", {1920, 1080}},
    {"Square4x3", {1440, 1080}},
    {"UltraWide21x9", {2560, 1080}},
    {"PhonePortrait", {1080, 2340}},
};

class StandInCard : public StandInsTest, public testing::WithParamInterface<Screen> {};
}  // namespace

// The full-screen card reads on any screen: its two buttons wholly on it and apart, every text
// inside its own box and the card's frame on the screen.
TEST_P(StandInCard, KeepsItsButtonsAndTextsOnScreenAtAnyAspect) {
    // Declared before the font because the font is given a pointer to it: locals are destroyed in
    // reverse order, so the atlas outlives the font. The UI system comes after both, as its text
    // measuring uses the font.
    eng::render::GlyphAtlas atlas;
    auto font = eng::render::Font::load(eng::render::RenderResources::kDefaultFontPath, &atlas);
    ASSERT_TRUE(font);
    eng::UiSystem ui(*engine);
    // Layout measures with the real font, the same one that checks the texts below, so both go by
    // the same glyph widths.
    ui.setTextMeasure(eng::fontTextMeasure(*font));
    ui.setScreenSize(GetParam().size);
    const eng::PixelRect screen{0, 0, float(GetParam().size.x), float(GetParam().size.y)};
    // Half a pixel of slack on each side allows for rounding in the layout.
    auto inside = [](const eng::PixelRect& r, const eng::PixelRect& box) {
        return r.x >= box.x - 0.5f && r.y >= box.y - 0.5f && r.x + r.w <= box.x + box.w + 0.5f &&
               r.y + r.h <= box.y + box.h + 0.5f;
    };
    eng::MediationNetwork::init("0123abcd");
    run(0.6);
    eng::MediationNetwork::showRewardedVideo();
    engine->step(1.0 / 60);
    ASSERT_NE(card(), nullptr);
    // The step before this one brings the card up; this one gives the UI system a further frame
    // with the card in place before its rects are read.
    engine->step(1.0 / 60);

    auto buttons = ui.interactableRects();
    ASSERT_EQ(buttons.size(), 2u);
    for (const auto& [button, r] : buttons) EXPECT_TRUE(inside(r, screen)) << button->object().name();
    // Two rects are apart as soon as they are separated along one axis, so it is enough that the
    // overlap is at most half a pixel in either width or height.
    EXPECT_TRUE(buttons[0].second.intersect(buttons[1].second).w <= 0.5f ||
                buttons[0].second.intersect(buttons[1].second).h <= 0.5f);
    eng::Object* frame = card()->object().findChild("AdFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(inside(frame->getComponent<eng::RectTransform>()->screenRect(), screen));
    int texts = 0;
    for (const eng::UiTextCommand* c : ui.drawList().texts()) {
        // Lays the text out again, wrapped to the width of its own box. A word too wide for the
        // box or a line too many then shows up as a block larger than the box.
        eng::render::TextBlock block = font->layout(c->text, c->pixelSize, c->rect.w);
        EXPECT_LE(block.width, c->rect.w + 0.5f) << c->text;
        EXPECT_LE(block.height, c->rect.h + 0.5f) << c->text;
        EXPECT_TRUE(inside(c->rect, screen)) << c->text;
        ++texts;
    }
    EXPECT_GE(texts, 5) << "the network, the format, the countdown and the two buttons' labels";
}

INSTANTIATE_TEST_SUITE_P(FourAspects, StandInCard, testing::ValuesIn(screens),
                         [](const auto& info) { return std::string(info.param.name); });
