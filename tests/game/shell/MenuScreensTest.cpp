/*
 * Tests the loading progress conversion, the main menu and the episode selection, the two screens
 * on small scenes that hold just the objects they use. The fixture functions build a screen and
 * wire its overlay, bar and percentage text; a test opens the scene, calls an operation by name
 * and steps frames until the next scene is active. Frame counts divided by 60 give seconds, which
 * is how the wait before each load is measured. Values the screen reads when it starts, such as
 * the stored gate, must be written before the scene is opened.
 */
#include "MenuTestSupport.h"
#include "tests/support/StoreFlushes.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/LoadingProgress.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ModeSelection.h"

namespace {
using menu_test::MenuTest;

// A screen's loading overlay with its bar and percentage, hidden as a scene keeps it.
struct Overlay {
    eng::Object* root;
    eng::Slider* bar;
    eng::Text* percent;
};
Overlay overlay(eng::Engine& e) {
    eng::Object* root = e.createObject("loading");
    Overlay o{root, e.createObject("bar", root)->addComponent<eng::Slider>(),
              e.createObject("percent", root)->addComponent<eng::Text>()};
    // Hidden only after the bar and the text are in place; a test that sees it active knows the
    // screen turned it on.
    root->setActive(false);
    return o;
}

MainMenu* mainMenuFixture(eng::Engine& e) {
    auto* menu = e.createObject("Main Menu")->addComponent<MainMenu>();
    Overlay o = overlay(e);
    menu->loading = o.root;
    menu->loadingSlider = o.bar;
    menu->LoadingText = o.percent;
    return menu;
}

// Starts in the state of a player who has not passed the gate: the button is closed and the video
// badge, a child of it, is left active.
ModeSelection* modeSelectionFixture(eng::Engine& e) {
    auto* screen = e.createObject("Mode Selection")->addComponent<ModeSelection>();
    Overlay o = overlay(e);
    screen->loading = o.root;
    screen->loadingSlider = o.bar;
    screen->LoadingText = o.percent;
    // The Episode 2 button starts closed under its video badge.
    eng::Object* ep2 = e.createObject("EP2");
    screen->EP2 = ep2->addComponent<eng::Button>();
    screen->EP2->setInteractable(false);
    screen->video = e.createObject("video", ep2);
    return screen;
}
}  // namespace

TEST(LoadingProgress, ShowsTheLoadersProgressOverNinetyPercentAsAWholeBar) {
    struct Case {
        float reported;
        float shown;
        const char* text;
    };
    // The reported value is divided by 0.9 and kept within 0 and 1: 0.225 gives 0.25, 1 stays at a
    // full bar and -0.2 at an empty one. The text rounds to the nearest percent, so 0.8955 gives
    // 0.995 and reads 100%, while 0.004 gives 0.00444 and reads 0%.
    for (Case c : {Case{0, 0, "0%"},
                   {0.225f, 0.25f, "25%"},
                   {0.45f, 0.5f, "50%"},
                   {0.675f, 0.75f, "75%"},
                   {0.9f, 1, "100%"},
                   {1, 1, "100%"},
                   {-0.2f, 0, "0%"},
                   {0.004f, 0.00444f, "0%"},
                   {0.8955f, 0.995f, "100%"}}) {
        EXPECT_NEAR(LoadingProgress::shown(c.reported), c.shown, 1e-4) << c.reported;
        EXPECT_EQ(LoadingProgress::percentText(LoadingProgress::shown(c.reported)), c.text) << c.reported;
    }
}

TEST_F(MenuTest, MainMenuStartsTimeAgainAndLogsItsScreen) {
    scenes({{"Main Menu", mainMenuFixture}});
    // Time is stopped first, so a scale of 1 after opening shows that the menu set it.
    engine->setTimeScale(0);
    open("Main Menu");
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(screens(), std::vector<std::string>{"Lumadel android Main Menu"});
}

namespace {
// A button of the main menu and the scene it leads to.
struct MenuExit {
    const char* operation;
    const char* scene;
};
class MainMenuButton : public MenuTest, public testing::WithParamInterface<MenuExit> {};
}  // namespace

// Play reaches the Episode 2 list without passing the episode selection's gate ("epv" is 0).
TEST_P(MainMenuButton, ShowsTheOverlayWaitsThenLoadsWithTheBarAndPercentageFilling) {
    const auto& [operation, scene] = GetParam();
    MainMenu* menu = nullptr;
    // The builder runs when the scene opens, so menu is null until then.
    scenes({{"Main Menu", [&](eng::Engine& e) { menu = mainMenuFixture(e); }}});
    open("Main Menu");
    ASSERT_TRUE(menu->call(operation));
    EXPECT_TRUE(menu->loading->activeSelf()) << "the overlay shows at the press";

    // 1.5 s of game time before the load starts, then one step of progress per frame.
    std::vector<std::string> percentages;
    int frames = 0;
    // Gives up after 300 frames, five seconds, if the scene never changes.
    while (engine->activeScene() == "Main Menu" && frames < 300) {
        step();
        ++frames;
        // The text belongs to the old scene, so it is read only while that scene is active; the
        // frame that switches scenes adds nothing.
        if (menu && engine->activeScene() == "Main Menu") percentages.push_back(menu->LoadingText->text());
    }
    EXPECT_EQ(engine->activeScene(), scene);
    // 1.5 s are 90 frames. The six frames of tolerance leave room for the four frames of progress
    // after the wait.
    EXPECT_NEAR(frames / 60.0, 1.5, 6 / 60.0);
    // Must hold before the last four entries are taken. Earlier entries were collected during the
    // wait and are not compared.
    ASSERT_GE(percentages.size(), 4u);
    std::vector<std::string> lastFour(percentages.end() - 4, percentages.end());
    EXPECT_EQ(lastFour, (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
    EXPECT_EQ(store().read(ProgressKeys::epv), 0);
}
INSTANTIATE_TEST_SUITE_P(MenuTest, MainMenuButton,
                         testing::Values(MenuExit{"Play", "LevelSelectionEp2"},
                                         MenuExit{"SelectEpisode", "Mode Selection"}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(MenuTest, MainMenuLinksGoThroughTheAdFacade) {
    settings().loadString(R"({"privacyPolicyURL": "https://example.org/privacy"})", "test settings");
    MainMenu* menu = nullptr;
    scenes({{"Main Menu", [&](eng::Engine& e) { menu = mainMenuFixture(e); }}});
    open("Main Menu");
    for (const char* op : {"MoreGames", "RateUs", "PrivacyPolicy"}) EXPECT_TRUE(menu->call(op)) << op;
    // Fatal because the checks below index into the list. The links were opened in the order of
    // the calls, so the store page is entry 1 and the privacy page entry 2.
    ASSERT_EQ(urls().opened().size(), 3u);
    EXPECT_EQ(urls().opened()[1],
              "https://play.google.com/store/apps/details?id=" + std::string(eng::Device::applicationId));
    EXPECT_EQ(urls().opened()[2], "https://example.org/privacy");
    EXPECT_EQ(screens().back(), "RU");
    // 200 frames are over three seconds, well past the 1.5 s after which a menu button would have
    // changed the scene.
    step(200);
    EXPECT_EQ(engine->activeScene(), "Main Menu") << "links never leave the menu";
}

TEST_F(MenuTest, EpisodeTwoGateOpensOnTheFirstPressAndLoadsOnTheSecond) {
    ModeSelection* screen = nullptr;
    scenes({{"Mode Selection", [&](eng::Engine& e) { screen = modeSelectionFixture(e); }}});
    open("Mode Selection");
    EXPECT_TRUE(screen->video->activeSelf());
    EXPECT_FALSE(screen->EP2->interactable());

    ASSERT_TRUE(screen->call("LoadEpisode2"));
    EXPECT_FALSE(screen->video->activeSelf());
    EXPECT_TRUE(screen->EP2->interactable());
    EXPECT_EQ(store().read(ProgressKeys::epv), 1);
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "");
    EXPECT_EQ(adRequests(), std::vector<std::string>{"Show_Rewarded_Ads"});
    EXPECT_FALSE(screen->loading->activeSelf());
    // Five seconds, far longer than the wait before a load, so a load started by the first press
    // would show up here.
    step(300);
    EXPECT_EQ(engine->activeScene(), "Mode Selection") << "the first press stays on the screen";

    ASSERT_TRUE(screen->call("LoadEpisode2"));
    EXPECT_TRUE(screen->loading->activeSelf());
    // The second press goes through the same 90-frame wait as the other exits; more than 80 frames
    // rules out an immediate load.
    EXPECT_GT(stepUntilScene("LevelSelectionEp2"), 80);
    EXPECT_EQ(screens(), (std::vector<std::string>{"Mode Selection", "EP 2 Unlocked after RV", "EP 2 Selected"}));
    EXPECT_EQ(adRequests().size(), 1u) << "only the gate asks for a video";
}

TEST_F(MenuTest, EpisodeTwoIsOpenFromTheStartOnceTheGateWasPassed) {
    // Stored before the scene opens, because the screen decides at its start whether the button is
    // open and the badge hidden.
    store().write(ProgressKeys::epv, 1);
    ModeSelection* screen = nullptr;
    scenes({{"Mode Selection", [&](eng::Engine& e) { screen = modeSelectionFixture(e); }}});
    open("Mode Selection");
    EXPECT_FALSE(screen->video->activeSelf());
    EXPECT_TRUE(screen->EP2->interactable());
    ASSERT_TRUE(screen->call("LoadEpisode2"));
    EXPECT_GT(stepUntilScene("LevelSelectionEp2"), 0);
    // With the gate passed earlier, a single press loads the list and no video is requested.
    EXPECT_TRUE(adRequests().empty());
}

namespace {
// A button of the episode selection, the scene it leads to and the screens logged on the way.
struct EpisodeSelectionExit {
    const char* operation;
    const char* scene;
    std::vector<std::string> screens;
};
class EpisodeSelectionButton : public MenuTest, public testing::WithParamInterface<EpisodeSelectionExit> {};
}  // namespace

TEST_P(EpisodeSelectionButton, LeavesThroughTheLoadingRoutine) {
    const EpisodeSelectionExit& c = GetParam();
    ModeSelection* screen = nullptr;
    scenes({{"Mode Selection", [&](eng::Engine& e) { screen = modeSelectionFixture(e); }}});
    open("Mode Selection");
    // The episode selection leaves the time scale alone.
    engine->setTimeScale(0.5);
    ASSERT_TRUE(screen->call(c.operation));
    EXPECT_TRUE(screen->loading->activeSelf());
    int frames = stepUntilScene(c.scene);
    // At half speed the 1.5 s of game time take 3 s, or 180 frames, and eight frames either way
    // are accepted. A wait that ignored the time scale would end near frame 90 and fail.
    EXPECT_NEAR(frames / 60.0, 1.5 / 0.5, 8 / 60.0) << "the wait counts game time";
    EXPECT_EQ(screens(), c.screens);
    // Neither of these buttons opens the Episode 2 gate on its way out.
    EXPECT_EQ(store().read(ProgressKeys::epv), 0);
}
INSTANTIATE_TEST_SUITE_P(
    MenuTest, EpisodeSelectionButton,
    testing::Values(EpisodeSelectionExit{"LoadEpisode1", "Customization", {"Mode Selection", "EP 1 Selected"}},
                    EpisodeSelectionExit{"Back", "Main Menu", {"Mode Selection"}}),
    [](const auto& info) { return std::string(info.param.operation); });
