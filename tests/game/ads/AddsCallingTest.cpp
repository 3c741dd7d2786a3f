/*
 * Exercises the game's ad calls from start-up to the shown ad, and reads the outcome from the
 * trace, the stored switches and the opened links. Calls enter through AddsCalling or AdmobScript,
 * and the switches Show_Ads, banner, AmazonAds, PAK and POP steer which network is asked and
 * whether a banner is placed or hidden. Start-up writes several of these switches itself, so a
 * test that needs other values sets them after startAds(). That helper also clears the trace,
 * which limits later counts to what the test itself triggers.
 */
#include "AdsTestSupport.h"

#include "engine/net/DesktopUrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/BannerPlugin.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "engine/ui/Text.h"
#include "game/ads/Adds.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/AdmobNative.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/MainMenuIH.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"

#include <map>
#include <optional>

namespace K = ProgressKeys;

namespace {
// The splash's persistent ad objects, as a fixture scene.
class Facade : public AdsTest {
protected:
    void startAds(bool isAmazon = false, bool smart = false, bool top = true) {
        {
            // As a scene builder does: the created callbacks see the scene values.
            eng::Engine::BuildScope scope(*engine);
            makeAds(isAmazon, smart, top);
        }
        run(1.5);  // every network has loaded, the video placements after the video network's start
        // Drops the requests made at start-up. A test that wants to see those has to call
        // makeAds() itself.
        trace().clearCaptured();
    }
    Adds* makeAds(bool isAmazon = false, bool smart = false, bool top = true) {
        auto* adds = engine->createObject("AdsManager")->addComponent<Adds>();
        // These fields are assigned after addComponent() has returned, so callers wrap this method
        // in a BuildScope: otherwise the component's created callback could run before the values
        // are there.
        adds->IsAmazon = isAmazon;
        adds->SmartBanner = smart;
        adds->TopBanner = top;
        engine->createObject("AdmobScript")->addComponent<AdmobScript>();
        engine->createObject("VideoAdsHelper")->addComponent<VideoAdsHelper>();
        engine->createObject("AdmobNative")->addComponent<AdmobNative>();
        return adds;
    }
    // Which network showed a full-screen ad since the last clear ("" for none), and where.
    std::string shown() {
        // Returns the first full-screen show event as "network:format", such as
        // "primary:interstitial". An event without a format is named by its placement instead, and
        // banner events are passed over so that a strip on screen does not count.
        for (auto& ev : ads({}, "show"))
            if (ev.value("format", "") != "banner")
                return ev["network"].get<std::string>() + ":" + ev.value("format", ev.value("placement", ""));
        return "";
    }
};
}  // namespace

namespace {
// The ad manager's scene values and the switches it writes from them at start-up.
struct SceneValues {
    // The first three are inputs for makeAds(), the next two the stored values expected after
    // start-up. The rows below fill them by position, so the order matters.
    bool amazon, smart, top;
    int banner, amazonAds;
};
class FacadeStartUp : public Facade, public testing::WithParamInterface<SceneValues> {};
}  // namespace

TEST_P(FacadeStartUp, WritesTheSwitchesFromItsSceneValues) {
    const SceneValues& c = GetParam();
    // Leftovers as from an earlier session. They differ from the expected 0 and 1, so the checks
    // can pass only if start-up really overwrites them.
    store().write(K::PAK, 1);
    store().write(K::Show_Ads, 7);
    trace().clearCaptured();
    startAds(c.amazon, c.smart, c.top);
    EXPECT_EQ(store().read(K::banner), c.banner);
    EXPECT_EQ(store().read(K::AmazonAds), c.amazonAds);
    EXPECT_EQ(store().read(K::Show_Ads), 1);
    EXPECT_EQ(store().read(K::PAK), 0);
    EXPECT_TRUE(device().keepAwake());
}
// In these rows a smart banner gives switch 1 whether it is at the top or the bottom, while a
// fixed one gives 2 at the top and 0 at the bottom. The last number follows the store build.
INSTANTIATE_TEST_SUITE_P(Facade, FacadeStartUp,
                         testing::Values(SceneValues{false, false, true, 2, 0}, SceneValues{false, true, true, 1, 0},
                                         SceneValues{true, false, false, 0, 1}, SceneValues{true, true, false, 1, 1}),
                         [](const auto& info) {
                             // Builds names such as "GooglePlayFixedTop". They must be unique and
                             // free of spaces, which GoogleTest requires of parameterised test
                             // names.
                             const SceneValues& c = info.param;
                             return std::string(c.amazon ? "Amazon" : "GooglePlay") + (c.smart ? "Smart" : "Fixed") +
                                    (c.top ? "Top" : "Bottom");
                         });

TEST_F(Facade, StartUpInitialisesEveryNetworkAndAsksTheAdapterForTwoInterstitials) {
    Adds* adds = nullptr;
    {
        eng::Engine::BuildScope scope(*engine);
        // Calls makeAds() directly because startAds() would clear the very requests that are
        // counted here. The Amazon build is chosen so that the unit check can tell its id from the
        // other one.
        adds = makeAds(true);
    }
    run(0.1);
    auto requests = ads("primary", "request");
    // Two requests so early mean that start-up asks twice, and not that a second request follows a
    // shown ad.
    ASSERT_EQ(requests.size(), 2u);
    for (auto& r : requests) EXPECT_EQ(r["unit"], AddIds::AdmobInterstitialId_Amazon());
    EXPECT_EQ(ads("mediation", "init").size(), 1u);
    EXPECT_EQ(ads("mediation", "request").size(), 2u) << "its rewarded video and the interstitial";
    EXPECT_EQ(ads("interstitial", "init").size(), 1u);
    EXPECT_EQ(ads("interstitial", "request").size(), 2u);
    EXPECT_EQ(ads("video", "init").size(), 1u);
    EXPECT_EQ(ads("bannerPlugin", "init").size(), 1u);
    EXPECT_TRUE(adds->object().keptAcrossLoads());
    EXPECT_TRUE(AdmobScript::instance->object().keptAcrossLoads());
}

TEST_F(Facade, SecondAdapterRemovesItsObjectAndTheFirstStays) {
    startAds();
    // Remembered as a plain pointer so that identity can be compared after the second component
    // has been created.
    AdmobScript* first = AdmobScript::instance.get();
    eng::Object* second = engine->createObject("AdmobScript");
    second->addComponent<AdmobScript>();
    engine->step(1.0 / 60);
    EXPECT_EQ(AdmobScript::instance.get(), first);
    // Both objects have the same name, so finding the first one's object, together with the
    // unchanged instance, shows that the duplicate did not take over.
    EXPECT_EQ(engine->find("AdmobScript"), &first->object());
    EXPECT_TRUE(ads("primary", "request").empty()) << "the copy never started";
}

namespace {
// A full-screen ad asked for with the store build, the Show_Ads switch, the primary network's fill
// and POP, and the network and format that show it ("" for none).
struct InterstitialCase {
    const char* name;
    bool amazon;
    int showAds;
    // False configures the primary network not to fill, which leaves the adapter with nothing of
    // its own to show.
    bool primaryFills;
    int pop;
    // A plain function pointer is enough, since the AddsCalling entry points are called without an
    // object.
    void (*call)();
    std::string expected;
};
class FacadeInterstitial : public Facade, public testing::WithParamInterface<InterstitialCase> {};

// Read the rows in pairs. On Google Play, Show_Ads obeys the switch (1 primary, 0 video, 5
// nothing), while the rewarded call shows the primary ad even at 0. On Amazon, Show_Ads reaches
// the primary network at 0 too. Without a primary ad, Google Play shows nothing while POP is 0,
// and Amazon shows nothing even with POP at 1.
const std::vector<InterstitialCase> interstitialCases = {
    {"Google Play, primary loaded", false, 1, true, 0, AddsCalling::Show_Ads, "primary:interstitial"},
    {"Google Play, switch 0: the video placement", false, 0, true, 0, AddsCalling::Show_Ads, "video:video"},
    {"Google Play, switch 5: nothing", false, 5, true, 1, AddsCalling::Show_Ads, ""},
    {"Google Play, rewarded, primary loaded", false, 0, true, 0, AddsCalling::Show_Rewarded_Ads,
     "primary:interstitial"},
    {"Google Play, nothing loaded before POP", false, 1, false, 0, AddsCalling::Show_Ads, ""},
    {"Google Play, rewarded, nothing loaded before POP", false, 1, false, 0, AddsCalling::Show_Rewarded_Ads, ""},
    {"Amazon, primary loaded", true, 0, true, 1, AddsCalling::Show_Ads, "primary:interstitial"},
    {"Amazon, rewarded, primary loaded", true, 1, true, 1, AddsCalling::Show_Rewarded_Ads, "primary:interstitial"},
    {"Amazon, no fallback", true, 1, false, 1, AddsCalling::Show_Ads, ""},
    {"Amazon, rewarded, no fallback", true, 1, false, 1, AddsCalling::Show_Rewarded_Ads, ""},
};
}  // namespace

TEST_P(FacadeInterstitial, RequestsFollowTheStoreBuildAndTheShowAdsSwitch) {
    const InterstitialCase& c = GetParam();
    // Has to come before startAds(), because the networks load their first ads in there.
    configure(c.primaryFills ? quickNetworks : R"({"adNetworks": {"primary": {"fill": false, "loadSeconds": 0.5}}})");
    startAds(c.amazon);
    // Written after start-up, which would otherwise reset Show_Ads to 1 and undo the case's value.
    store().write(K::Show_Ads, c.showAds);
    store().write(K::POP, c.pop);
    c.call();
    EXPECT_EQ(shown(), c.expected);
    if (c.expected == "primary:interstitial") {
        // The trace was cleared after start-up, so this single request can only be the one that
        // showing the ad set off.
        auto next = ads("primary", "request");
        ASSERT_EQ(next.size(), 1u) << "a shown interstitial is followed by the next request";
        EXPECT_EQ(next[0]["unit"], c.amazon ? AddIds::AdmobInterstitialId_Amazon() : AddIds::AdmobInterstitialId());
    }
}
INSTANTIATE_TEST_SUITE_P(Facade, FacadeInterstitial, testing::ValuesIn(interstitialCases),
                         [](const auto& info) { return caseName(info.param.name); });

TEST_F(Facade, FallbackChainWalksMediationThenRewardedThenPlainInterstitialThenVideo) {
    configure(R"({"adNetworks": {"primary": {"fill": false, "loadSeconds": 0.5}, "bannerPlugin": {"loadSeconds": 0.5},
        "mediation": {"loadSeconds": 0.5}, "interstitial": {"loadSeconds": 0.5}, "video": {"loadSeconds": 0.5}}})");
    // Loads one ad for each fallback step, while the primary network is configured not to fill, so
    // each showInterstitial() below has to go down the chain.
    startAds();
    // From now on nothing reloads within the test, so each step is used up once.
    configure(R"({"adNetworks": {"mediation": {"loadSeconds": 1000}, "interstitial": {"loadSeconds": 1000},
        "video": {"loadSeconds": 1000}}})");
    // With POP at 0 the fallback chain stays shut, as the table of cases above shows.
    store().write(K::POP, 1);
    AdmobScript& adapter = *AdmobScript::instance;
    // Each pass uses up the ad that the one before it showed, so the next pass falls one step
    // further. The list is therefore the priority order read from the top.
    const std::vector<std::string> order = {"mediation:rewarded", "interstitial:rewarded", "interstitial:interstitial",
                                            "video:rewardedVideo"};
    for (const std::string& expected : order) {
        trace().clearCaptured();
        adapter.showInterstitial();
        EXPECT_EQ(shown(), expected);
        if (expected == "interstitial:rewarded") {
            // The reload is requested but takes 1000 seconds under the second configuration, so
            // the next pass still moves on to the plain interstitial.
            EXPECT_EQ(ads("interstitial", "request").size(), 1u) << "a shown rewarded interstitial is reloaded at once";
        }
        if (expected == "interstitial:interstitial") {
            EXPECT_TRUE(ads("interstitial", "request").empty()) << "a plain one is not";
        }
        // Closes the card so that the next pass starts without an ad on screen.
        closeCard();
    }
    trace().clearCaptured();
    adapter.showInterstitial();
    EXPECT_EQ(shown(), "");
    // With the whole chain used up, the call ends at the video placement, whose complaint in the
    // log shows that the last step was tried.
    EXPECT_EQ(logged("warning", "Unable to show ad. The ad placement zone rewardedVideo is not ready."), 1);
}

TEST_F(Facade, BannerPlacementsPutTheStripWhereTheirTableSays) {
    struct Case {
        const char* name;
        void (*place)();
        eng::PixelRect rect;  // on the default 1280x720 screen
        std::string size, position;
    };
    // The expected rects follow from the 1280x720 screen: 1280 - 300 = 980 for the right edge,
    // (1280 - 320) / 2 = 480 for the centred strip and 720 - 50 = 670 for the bottom ones. A smart
    // banner spans the full 1280. The expected positions come from what each call does: BannerTL
    // lands at the top right.
    const std::vector<Case> cases = {
        {"TL at the top-right corner", AdmobScript::BannerTL, {980, 0, 300, 250}, "300x250", "top-right"},
        {"TR", AdmobScript::BannerTR, {0, 0, 1280, 50}, "smart", "top-right"},
        {"TC standard", AdmobScript::BannerTC, {480, 0, 320, 50}, "320x50", "top"},
        {"BL at a custom point", AdmobScript::BannerBL, {5, 80, 300, 250}, "300x250", "5,80"},
        {"BR", AdmobScript::BannerBR, {0, 670, 1280, 50}, "smart", "bottom-right"},
        {"BC", AdmobScript::BannerBC, {0, 670, 1280, 50}, "smart", "bottom"},
    };
    // The default scene values leave the banner switch at 2, and BannerTC gives its 320x50 strip
    // under that value.
    startAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace().clearCaptured();
        c.place();
        run(0.6);
        ASSERT_TRUE(AdmobScript::bannerView && AdmobScript::bannerView->visible());
        EXPECT_EQ(AdmobScript::bannerView->rect(), c.rect);
        // Filtering by "request" matters here: from the second placement on, PAK is 1 and the
        // adapter hides the previous strip first.
        auto req = ads("primary", "request");
        ASSERT_EQ(req.size(), 1u);
        EXPECT_EQ(req[0]["size"], c.size);
        EXPECT_EQ(req[0]["position"], c.position);
        EXPECT_EQ(req[0]["unit"], AddIds::AdmobBannerId());
        EXPECT_EQ(store().read(K::PAK), 1);
    }
}

TEST_F(Facade, PakLetsTheAdapterHideTheShownBannerBeforeItPlacesTheNext) {
    startAds();
    AdmobScript::BannerTC();
    run(0.6);
    // Holds its own reference, so the first view can still be asked whether it is visible after
    // bannerView has moved on to the next one.
    std::shared_ptr<eng::BannerView> first = AdmobScript::bannerView;
    trace().clearCaptured();
    AdmobScript::BannerTC();
    run(0.6);
    auto events = ads("primary");
    // Guards the indexing below. The order of the first two events is the point: the old strip
    // goes before the new one is asked for, so two are not up together.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["op"], "hide");
    EXPECT_EQ(events[1]["op"], "request");
    EXPECT_FALSE(first->visible());
    EXPECT_TRUE(AdmobScript::bannerView->visible());
    EXPECT_EQ(store().read(K::PAK), 1);

    AdmobScript::Hidee();
    // Hiding also resets PAK, which is what turns the second Hidee() below into a call without
    // effect.
    EXPECT_EQ(store().read(K::PAK), 0);
    EXPECT_FALSE(AdmobScript::bannerView->visible());
    trace().clearCaptured();
    AdmobScript::Hidee();  // "PAK" 0: the view is there but nothing is hidden
    EXPECT_TRUE(ads("primary", "hide").empty());

    // "banner" 0: the top-centre placement shows the current view again instead of a new one.
    store().write(K::banner, 0);
    std::shared_ptr<eng::BannerView> current = AdmobScript::bannerView;
    AdmobScript::BannerTC();
    run(0.6);
    // The same pointer proves that the existing view was shown again. PAK returns to 1 here too,
    // so a later hide works as usual.
    EXPECT_EQ(AdmobScript::bannerView, current);
    EXPECT_TRUE(current->visible());
    EXPECT_EQ(store().read(K::PAK), 1);
}

TEST_F(Facade, FailedBannerIsReportedAfterItsOwnListenersAndHidesTheBanners) {
    configure(R"({"adNetworks": {"primary": {"fail": true, "loadSeconds": 0.5}, "mediation": {"loadSeconds": 0.5}}})");
    startAds();
    AdmobScript::BannerTC();
    // Starts at a value that the listener would not write. With 0 here, a listener that never ran
    // would look the same as one that ran before any hide.
    size_t hidesSeenByListener = 99;
    // Added before time advances, so it is in place when the load fails half a second later.
    AdmobScript::bannerView->OnAdFailedToLoad.add(
        [&](eng::BannerView&, const std::string&) { hidesSeenByListener = ads({}, "hide").size(); });
    run(0.6);
    EXPECT_EQ(hidesSeenByListener, 0u);
    EXPECT_EQ(ads("primary", "hide").size(), 1u);
    // The failure hides the mediation network's banner as well as the primary one, and sets PAK
    // back to 0.
    EXPECT_EQ(ads("mediation", "hide").size(), 1u);
    EXPECT_EQ(store().read(K::PAK), 0);
    EXPECT_FALSE(AdmobScript::bannerView->visible());

    // With "banner" 0 a failure hides nothing.
    AddsCalling::Remove_Banner();
    EXPECT_EQ(store().read(K::banner), 0);
    trace().clearCaptured();
    // Puts PAK back to 1, so that a hide would be allowed and the banner switch at 0 is the sole
    // reason for none to happen.
    store().write(K::PAK, 1);
    AddsCalling::Admob_Banner_Failed();
    EXPECT_TRUE(ads({}, "hide").empty());
}

TEST_F(Facade, PanelBannerWaitsForPopAndAnEmptyUnitFailsInTheLog) {
    startAds();
    AddsCalling::Pannels_Banner();
    // A call made too early is dropped, not kept for later: after POP is set and the call
    // repeated, there is exactly one request.
    EXPECT_TRUE(ads("bannerPlugin", "request").empty());
    store().write(K::POP, 1);
    AddsCalling::Pannels_Banner();
    auto req = ads("bannerPlugin", "request");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0]["size"], "290x240");
    EXPECT_EQ(req[0]["position"], "middle-left");
    EXPECT_EQ(req[0]["instance"], "defaultBanner");
    // The panel unit is empty by default: the plugin reports the failure to AdmobNative's listener.
    EXPECT_EQ(logged("info", "handler onAdmobBannerEvent---onAdFailedToLoad   "), 1);
}

TEST_F(Facade, LinksOpenTheStorePagesOfTheBuild) {
    const std::string id(eng::Device::applicationId);
    struct Case {
        bool amazon;
        void (*call)();
        std::string url;
        // Whether the call also logs the "RU" screen. On Amazon, More_Games opens the same page as
        // Show_Rating and logs it too; on Google Play it has a link of its own and does not.
        bool rating;
    };
    const std::vector<Case> cases = {
        {false, AddsCalling::Show_Rating, "https://play.google.com/store/apps/details?id=" + id, true},
        {true, AddsCalling::Show_Rating, "amzn://apps/android?p=" + id, true},
        {false, AddsCalling::More_Games, AddIds::MoreGamesURL(), false},
        {true, AddsCalling::More_Games, "amzn://apps/android?p=" + id, true},
        {false, AddsCalling::Open_PrivacyPolicy, "https://www.quorvel.com/privacy-policy", false},
        {true, AddsCalling::Open_PrivacyPolicy, "https://www.quorvel.com/privacy-policy", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        urls().clear();
        trace().clearCaptured();
        // The store is chosen from this switch at the time of the call, so the test can change
        // builds between cases without starting the ads.
        store().write(K::AmazonAds, c.amazon ? 1 : 0);
        c.call();
        EXPECT_EQ(urls().opened(), std::vector<std::string>{c.url});
        // No analytics logger in this fixture: the "RU" screen is skipped, and said so.
        EXPECT_EQ(logged("warning", "screen \"RU\" hit is skipped"), c.rating ? 1 : 0);
    }
}

TEST_F(Facade, CallsBeforeTheAdapterExistsSkipTheAd) {
    // Selects the path that goes to the adapter. Here startAds() is left out on purpose, so there
    // is none.
    store().write(K::Show_Ads, 1);
    for (auto call : {AddsCalling::Show_Ads, AddsCalling::Show_Rewarded_Ads, AddsCalling::Amazon_Show_Ads}) call();
    AddsCalling::Top_Banner();  // class-wide: places a banner without an adapter object
    run(0.6);
    EXPECT_TRUE(ads({}, "request").empty()) << "no network was asked for an ad";
    // One warning for each of the three calls in the loop, so no call is skipped silently.
    EXPECT_EQ(logged("warning", "no AdmobScript exists yet; the ad is skipped"), 3);
    EXPECT_EQ(shown(), "");
}

namespace {
// The store build and banner switch, and the top banner asked for when the main menu closes
// (no network: none).
struct MenuBanner {
    bool amazon;
    int banner;
    // An empty network means that no request at all is expected; size and position are then not
    // looked at.
    std::string network, size, position;
};
class FacadeLeavingTheMainMenu : public Facade, public testing::WithParamInterface<MenuBanner> {};
}  // namespace

TEST_P(FacadeLeavingTheMainMenu, PlacesTheTopBannerOfTheBuildAndOpensPop) {
    const MenuBanner& c = GetParam();
    startAds(c.amazon);
    engine->registerTemplate("AdC", [](eng::Engine& e) { return e.createObject("AdC"); });
    // Start-up derives this switch from the scene values, so the case's own value has to be
    // written after it.
    store().write(K::banner, c.banner);
    eng::Object* panel = engine->createObject("2");
    for (int i = 0; i < 4; ++i) engine->createObject("child", panel);
    auto* menu = engine->createObject("MainMenu")->addComponent<MainMenuIH>();
    engine->step(1.0 / 60);
    // The template is registered for both builds, but the menu creates an "AdC" object from it on
    // Amazon alone.
    EXPECT_EQ(engine->find("AdC") != nullptr, c.amazon);
    trace().clearCaptured();
    // Switching the object off is what counts as leaving the menu. The checks follow without an
    // engine step, so the banner request and the switch must happen within this call.
    menu->object().setActive(false);
    auto req = ads({}, "request");
    if (c.network.empty()) {
        EXPECT_TRUE(req.empty());
    } else {
        ASSERT_EQ(req.size(), 1u);
        EXPECT_EQ(req[0]["network"], c.network);
        EXPECT_EQ(req[0]["size"], c.size);
        EXPECT_EQ(req[0]["position"], c.position);
    }
    // POP opens even when the banner switch is 0 and no banner was asked for, so it does not
    // depend on a placed banner.
    EXPECT_EQ(store().read(K::POP), 1);
    // Leaving the menu also switches the panel's children: the first three go off and the one at
    // index 3 stays on.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->child(i)->activeSelf(), i == 3) << i;
}
INSTANTIATE_TEST_SUITE_P(
    Facade, FacadeLeavingTheMainMenu,
    testing::Values(MenuBanner{false, 2, "primary", "320x50", "top"}, MenuBanner{false, 1, "primary", "smart", "top"},
                    MenuBanner{true, 2, "bannerPlugin", "400x70", "top-centre"},
                    MenuBanner{true, 1, "bannerPlugin", "smart", "top-centre"}, MenuBanner{false, 0, "", "", ""}),
    [](const auto& info) {
        return std::string(info.param.amazon ? "Amazon" : "GooglePlay") + "Banner" + std::to_string(info.param.banner);
    });

TEST_F(Facade, EachInterstitialEventLogsItsLineAfterTheAdaptersClassName) {
    startAds();
    // Keeps the info lines that begin with the adapter's class name, in the order they were
    // logged, so lines from other ad code do not disturb the comparison.
    auto adapterLines = [this] {
        std::vector<std::string> out;
        for (auto& ev : trace().capturedOfType("log"))
            if (ev["level"] == "info" && ev["text"].get<std::string>().starts_with("AdmobScript"))
                out.push_back(ev["text"]);
        return out;
    };
    AdmobScript::instance->showInterstitial();
    ASSERT_NE(card(), nullptr);
    card()->click();
    run(0.6);  // the next interstitial, requested on show, has loaded
    // Closed after the wait on purpose: the next ad loads while this card is still open, so
    // OnAdLoaded comes before OnCloseAd in the expected list.
    closeCard();
    configure(R"({"adNetworks": {"primary": {"fail": true, "loadSeconds": 0.5}}})");
    AdmobScript::instance->RequestInterstitial();
    run(0.6);
    EXPECT_EQ(adapterLines(), (std::vector<std::string>{
                                  "AdmobScript- OnAdOpening() was fired ",
                                  "AdmobScript- OnAdLeavingApplication() was fired ",
                                  "AdmobScript- OnAdLoaded() was fired ",
                                  "AdmobScript- OnCloseAd() was fired ",
                                  "AdmobScript- OnAdFailedToLoad() was fired ",
                              }));
    // One request came from showing the ad and one from the explicit call. A third would mean that
    // the failure had triggered a retry.
    EXPECT_EQ(ads("primary", "request").size(), 2u) << "a failed load is not requested again";
}

TEST_F(Facade, RewardedVideoUsesItsTargetedRequestAndWithoutOneLoadedTheInterstitialPathRuns) {
    configure(R"({"adTestDeviceId": "123456789012345/67", "adNetworks": {"primary": {"loadSeconds": 0.5},
        "bannerPlugin": {"loadSeconds": 0.5}, "mediation": {"loadSeconds": 0.5}, "interstitial": {"loadSeconds": 0.5},
        "video": {"loadSeconds": 0.5}}})");
    startAds();
    AdmobScript& adapter = *AdmobScript::instance;

    // Nothing loaded yet: the loaded primary interstitial is shown instead.
    adapter.ShowRewardBasedVideo();
    EXPECT_EQ(shown(), "primary:interstitial");
    closeCard();

    trace().clearCaptured();
    adapter.RequestRewardBasedVideo();
    const eng::RewardBasedVideoAd& reward = *AdmobScript::reward;
    const eng::AdRequest& r = reward.lastRequest();
    // The device id from the configuration is added after the fixed "SIMULATOR" entry and does not
    // replace it.
    EXPECT_EQ(r.testDevices, (std::vector<std::string>{"SIMULATOR", "123456789012345/67"}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.gender, eng::AdRequest::Gender::Male);
    EXPECT_EQ(r.birthday, (eng::AdRequest::Date{1985, 1, 1}));
    // An optional, because "not set" and "set to false" are different answers, and the request
    // must state false.
    EXPECT_EQ(r.childDirected, std::optional<bool>(false));
    EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    EXPECT_EQ(reward.unitId(), settings().getString(AdSettings::rewardedUnitId));
    run(0.6);

    // Loaded: it is shown and the next one is requested at once.
    trace().clearCaptured();
    adapter.ShowRewardBasedVideo();
    // The primary interstitial was reloaded after its own showing, so the format is what tells
    // that the rewarded video was preferred this time.
    EXPECT_EQ(shown(), "primary:rewarded");
    auto next = ads("primary", "request");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]["format"], "rewarded");
}

// A link that cannot be opened (no xdg-open here) says so on screen for a while, and the log says why.
TEST_F(Facade, ALinkThatCannotBeOpenedSaysSoOnScreen) {
    eng::DesktopUrlOpener missing("/nonexistent/xdg-open");
    // Reuses the fixture's services and swaps just the URL opener, so the trace and the log checks
    // keep working on the new engine.
    eng::Services withoutOpener({trace(), settings(), store(), device(), http(), missing});
    newEngine(withoutOpener);
    for (void (*call)() : {AddsCalling::Show_Rating, AddsCalling::More_Games, AddsCalling::Open_PrivacyPolicy}) {
        trace().clearCaptured();
        call();
        engine->step(1.0 / 60);
        // The notice is looked up after one step and must carry the shared text, whichever of the
        // three links failed.
        eng::Object* notice = engine->find("LinkNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->findChild("AdBannerLabel")->getComponent<eng::Text>()->text(), AddsCalling::linkNotice);
        EXPECT_EQ(logged("warning", "/nonexistent/xdg-open\" is not installed"), 1);
        engine->setTimeScale(0);  // real seconds: a paused game does not keep it up
        run(AddsCalling::linkNoticeSeconds + 0.1);
        // Each pass waits until the notice is gone, so the next link has to raise one of its own
        // and cannot pass on the old one.
        EXPECT_EQ(engine->find("LinkNotice"), nullptr);
        engine->setTimeScale(1);
    }
    // Back to the fixture's own opener for the opposite case, where the link opens and no notice
    // may appear.
    newEngine();
    AddsCalling::More_Games();
    engine->step(1.0 / 60);
    EXPECT_EQ(engine->find("LinkNotice"), nullptr) << "an opened link shows nothing";
}
