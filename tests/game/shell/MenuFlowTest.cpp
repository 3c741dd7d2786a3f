/*
 * Plays through the game's registered scenes by pressing buttons found by the operation bound to
 * them. Each press goes through the UI system and then runs two frames, and the tests follow the
 * effect through the active scene, the store, the objects on show and the trace. One long route
 * covers the way from the first scene into a level, and shorter ones cover the unlock offer, Play
 * into Episode 2, the back buttons and the button bindings. A covering ad has to be closed before
 * the next press can reach the screen beneath, so the order of presses matters.
 */
#include "MenuTestSupport.h"

#include "content/GameScenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/CharacterCustomization.h"

namespace {
using menu_test::MenuTest;

// The real game scenes driven through the UI system's hit-test, as a player's taps would be:
// a press reaches only a button that is visible, open and on top.
class MenuFlow : public MenuTest {
protected:
    // The base fixture comes first because the UI system and the scene registration both need its
    // engine. The recorder goes in last, since the registration would otherwise replace it.
    void SetUp() override {
        MenuTest::SetUp();
        ui.emplace(*engine);
        registerGameScenes(*engine);
        // The registration wires in the real facade; its requests still pass the recorder first.
        AdFacade::use(&ads);
    }
    void TearDown() override {
        // The UI system was built on the engine, so it goes before the base fixture is torn down.
        ui.reset();
        MenuTest::TearDown();
    }

    // Presses the button bound to `operation` and runs the frame that delivers it.
    bool press(const std::string& operation, const eng::OpArg& arg = {}) {
        bool found = ui->pressBound(operation, arg);
        // Runs whether or not a button was found, so every press costs two frames, which tests
        // that count frames have to add back.
        step(2);
        return found;
    }

    // The worn item of each outfit root of the shop's model.
    std::string worn(const char* root) const {
        // The indices of all active children are run together: "3" means only item 3 is worn, "03"
        // would betray two at once, and a root that is not found gives an empty string.
        std::string out;
        eng::Object* r = engine->find(root);
        for (int i = 0; r && i < r->childCount(); ++i)
            if (r->child(i)->activeSelf()) out += std::to_string(i);
        return out;
    }
    // Looks for the object by name and takes a hidden one as not found, so a closed panel counts
    // as not shown.
    bool shown(const char* name) const { return engine->find(name) != nullptr; }

    std::vector<std::string> scenesLoaded() const {
        std::vector<std::string> out;
        for (const auto& e : trace().capturedOfType("scene_loaded")) out.push_back(e["name"]);
        return out;
    }

    // The error lines logged before `scene` was loaded (all of them if it never was).
    std::vector<std::string> errorsBefore(const std::string& scene) {
        std::vector<std::string> out;
        for (const auto& e : trace().captured()) {
            // Stops at the first load of the scene, which keeps errors logged by gameplay out of a
            // check on the menus.
            if (e["type"] == "scene_loaded" && e["name"] == scene) break;
            if (e["type"] == "log" && e["level"] == "error") out.push_back(e["text"]);
        }
        return out;
    }

    // Optional because the engine it is built on is only there once the base SetUp has run.
    std::optional<eng::UiSystem> ui;
};
}  // namespace

TEST_F(MenuFlow, FromTheMainMenuThroughTheShopIntoAnEpisodeOneLevel) {
    engine->loadFirstScene();
    // The first scene has to run its course before the menu appears, hence the larger frame limit.
    ASSERT_GT(stepUntilScene("Main Menu", 600), 0);

    ASSERT_TRUE(press("SelectEpisode"));
    ASSERT_GT(stepUntilScene("Mode Selection"), 0);
    EXPECT_EQ(store().read(ProgressKeys::POP), 1) << "leaving the main menu opens the ad fallbacks";
    for (const std::string& line : logLines("warning")) EXPECT_FALSE(line.starts_with("MainMenuIH")) << line;
    // The Episode 2 card is closed under its badge; the badge opens it and the screen stays.
    ASSERT_TRUE(press("LoadEpisode2"));
    EXPECT_EQ(store().read(ProgressKeys::epv), 1);
    EXPECT_FALSE(shown("video"));
    // The video covers the screen until the player closes it.
    press("LoadEpisode1");
    step(120);
    EXPECT_EQ(engine->activeScene(), "Mode Selection");
    ASSERT_TRUE(press("close"));
    ASSERT_TRUE(press("LoadEpisode1"));
    ASSERT_GT(stepUntilScene("Customization"), 0);

    // A preview refused, another accepted, then back to the chooser and on.
    EXPECT_EQ(worn("Shirts"), "0");
    ASSERT_TRUE(press("MainPanelFunction", 0));
    EXPECT_FALSE(shown("MainPanel"));
    // Shirt 3 is worn as a preview only. Refusing the offer puts shirt 0 back, whereas accepting
    // it for shirt 2 below keeps that one on and stores it.
    ASSERT_TRUE(press("ShirtsBtnFun", 3));
    EXPECT_EQ(worn("Shirts"), "3");
    ASSERT_TRUE(press("UnlockNoBtnFun"));
    EXPECT_FALSE(shown("UnlockPanel")) << "No closes the panel through the scene's binding";
    EXPECT_EQ(worn("Shirts"), "0");
    ASSERT_TRUE(press("ShirtsBtnFun", 2));
    ASSERT_TRUE(press("UnlockYesFunction"));
    EXPECT_EQ(worn("Shirts"), "2");
    ASSERT_TRUE(press("close"));
    ASSERT_TRUE(press("BackToMainFun"));
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("Shirts") && engine->find("otherPanels")->child(0)->activeSelf());
    ASSERT_TRUE(press("NextBtnFun"));
    ASSERT_EQ(stepUntilScene("LevelSelection"), 1);

    // Level 2 is closed: the press finds no open button. Its badge opens it.
    EXPECT_FALSE(press("PlayLevel", 1));
    ASSERT_TRUE(press("UnlockLvlOnWatch", 1));
    ASSERT_TRUE(press("close"));
    EXPECT_EQ(logLines("error"), std::vector<std::string>{}) << "every screen so far built and ran cleanly";
    // Saved before the trace is cleared, so the menu's screens can still be compared after the
    // level has started.
    std::vector<std::string> menuScreens = screens();
    trace().clearCaptured();
    ASSERT_TRUE(press("PlayLevel", 1));
    step(120);
    EXPECT_EQ(engine->activeScene(), "LevelSelection") << "the list waits under the interstitial";
    ASSERT_TRUE(press("close"));
    int frames = stepUntilScene("Game Play");
    // The press that closed the ad already ran two frames, so they are added to the count. The
    // three seconds run from the close, not from PlayLevel: the 120 frames spent under the ad are
    // not part of them.
    EXPECT_NEAR((frames + 2) / 60.0, 3.0, 3 / 60.0);

    std::vector<std::string> sincePlay = storeAndScenes();
    // Taking the smaller size keeps resize from padding a short list with empty strings.
    sincePlay.resize(std::min<size_t>(sincePlay.size(), 3));  // what gameplay writes after is its own
    EXPECT_EQ(sincePlay, (std::vector<std::string>{"CurentLevel=1", "flush", "scene Game Play"}));
    EXPECT_EQ(store().read(ProgressKeys::ShirtNo), 2);
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), 1);
    EXPECT_EQ(menuScreens, (std::vector<std::string>{"Lumadel android Main Menu", "Mode Selection",
                                                     "EP 2 Unlocked after RV", "EP 1 Selected", "Customization",
                                                     "2 Shirts", "Level Selection EP1", " RV Level 2 EP1"}));
    auto ads = trace().capturedOfType("ad");
    // Fatal on failure, because the next check reads the first element. The trace was cleared just
    // before Play, so that element is the first ad event since then.
    ASSERT_FALSE(ads.empty());
    EXPECT_EQ(ads[0]["op"], "show") << "Play shows an ad at the press: " << ads[0].dump();
    EXPECT_FALSE(adRequests().empty()) << "the level list asks for an interstitial";
    for (const std::string& line : logLines("warning"))
        EXPECT_FALSE(line.starts_with("AddsCalling.")) << "the splash's ad adapter serves every request: " << line;
    EXPECT_EQ(errorsBefore("Game Play"), std::vector<std::string>{});
}

TEST_F(MenuFlow, BackToTheChooserTakesAnOpenUnlockOfferAwayWithThePreview) {
    open("Customization");
    ASSERT_TRUE(press("MainPanelFunction", 0));
    ASSERT_TRUE(press("ShirtsBtnFun", 3));
    ASSERT_TRUE(shown("UnlockPanel"));
    // From here on the trace holds only what going back causes, so an ad request seen below could
    // not stem from the preview.
    trace().clearCaptured();
    ASSERT_TRUE(press("BackToMainFun"));
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_EQ(worn("Shirts"), "0");
    EXPECT_FALSE(shown("UnlockPanel")) << "the offer of an undone preview stays behind on the chooser";
    // With the panel hidden the hit-test finds no Yes button, so no video is requested and shirt 3
    // gets no ownership key.
    EXPECT_FALSE(press("UnlockYesFunction")) << "a video for nothing";
    EXPECT_TRUE(adRequests().empty());
    EXPECT_FALSE(store().has(ProgressKeys::ownershipKey(ProgressKeys::ShirtOwn, 3)));
}

TEST_F(MenuFlow, PlayReachesTheEpisodeTwoListAndALevelWhileEpisodeTwoIsStillLocked) {
    open("Main Menu");
    ASSERT_TRUE(press("Play"));
    EXPECT_TRUE(shown("Loading"));
    // The 1.5 s wait is 90 frames, two of which the press has used up; more than 80 shows that the
    // wait took place.
    ASSERT_GT(stepUntilScene("LevelSelectionEp2"), 80);
    EXPECT_EQ(store().read(ProgressKeys::epv), 0);

    ASSERT_TRUE(press("PlayLevel", 0));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_LE(stepUntilScene("GameEpisode2"), 6) << "no wait before the load";
    EXPECT_EQ(store().read(ProgressKeys::Ep2_currentLvl), 0);
    std::vector<std::string> menuScreens = screens();
    menuScreens.resize(std::min<size_t>(menuScreens.size(), 2));
    EXPECT_EQ(menuScreens, (std::vector<std::string>{"Lumadel android Main Menu", "Lumadel android Level Selection"}));
    EXPECT_EQ(errorsBefore("GameEpisode2"), std::vector<std::string>{});
}

TEST_F(MenuFlow, BackButtonsWalkTheScreensBackToTheMainMenu) {
    // With the gate already passed, one press of LoadEpisode2 leads on. Otherwise the first press
    // would only open the card and the walk would stall there.
    store().write(ProgressKeys::epv, 1);
    open("LevelSelection");
    struct Step {
        const char* operation;
        const char* arrives;
    };
    // Each step starts on the scene the one before it arrived at. BackButton comes up twice, first
    // on the Episode 1 list and then on the Episode 2 list.
    for (Step s : {Step{"BackButton", "Customization"},
                   {"BackBtnFun", "Mode Selection"},
                   {"LoadEpisode2", "LevelSelectionEp2"},
                   {"BackButton", "Main Menu"}}) {
        SCOPED_TRACE(s.operation);
        ASSERT_TRUE(press(s.operation));
        ASSERT_GT(stepUntilScene(s.arrives), 0);
    }
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(logLines("error").empty()) << logLines("error").front();
}

TEST_F(MenuFlow, ScreensBuildFromTheirLayoutsWithEveryButtonBound) {
    for (const char* scene : {"Main Menu", "Mode Selection", "Customization", "LevelSelection", "LevelSelectionEp2"}) {
        SCOPED_TRACE(scene);
        open(scene);
        int buttons = 0;
        // Passing true takes in inactive children, so buttons on closed panels are checked without
        // opening them.
        for (eng::Handle h : engine->roots())
            for (eng::Button* b : engine->object(h)->getComponentsInChildren<eng::Button>(true)) {
                ++buttons;
                EXPECT_TRUE(b->binding().bound()) << b->object().name();
                EXPECT_TRUE(b->binding().target) << b->object().name();
            }
        // Without a minimum, a layout that produced no buttons would pass, as the loop would have
        // nothing to check.
        EXPECT_GE(buttons, 5) << "hidden panels and badges included";
    }
    EXPECT_TRUE(logLines("error").empty()) << logLines("error").front();
}
