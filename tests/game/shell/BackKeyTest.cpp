/*
 * Follows the back key through the game's real scenes. The fixture registers those scenes,
 * simulates the key and presses buttons by their bound operation; the tests then watch which scene
 * loads, how many times it does, and which panels remain. The order matters in the shop, where one
 * press undoes one layer before the screen itself is left.
 */
#include "MenuTestSupport.h"
#include "tests/support/CaseName.h"

#include "content/GameScenes.h"
#include "engine/ui/UiSystem.h"

#include <functional>

namespace {
using menu_test::MenuTest;

// The real scenes: the back key first closes what is open on a screen, then goes back as the
// screen's own back button does; no screen is a dead end.
class BackKeyRun : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ui.emplace(*engine);
        registerGameScenes(*engine);
    }
    // Press and release each get a frame, so calling this twice gives two separate presses and not
    // one long hold.
    void back() {
        engine->input().setKey("Escape", true);
        step();
        engine->input().setKey("Escape", false);
        step();
    }
    // Tells whether a button with that operation was found. Two frames run either way, so that the
    // effect of the press is visible on return.
    bool press(const std::string& operation, const eng::OpArg& arg = {}) {
        bool found = ui->pressBound(operation, arg);
        step(2);
        return found;
    }
    // An object counts as shown when the engine can find it by name; the shop's panels drop out of
    // that search while they are closed.
    bool shown(const char* name) const { return engine->find(name) != nullptr; }
};
}  // namespace

namespace {
// A screen and where its back button goes.
struct BackCase {
    const char* scene;
    const char* goesTo;
};
class BackKeyRunScreen : public BackKeyRun, public testing::WithParamInterface<BackCase> {};
}  // namespace

TEST_P(BackKeyRunScreen, GoesBackWhereItsBackButtonGoes) {
    const BackCase& c = GetParam();
    open(c.scene);
    step(10);
    back();
    EXPECT_GT(stepUntilScene(c.goesTo), 0);
    int loads = 0;
    // Counts the loads of the target scene alone, since opening the starting screen is traced as
    // well. More than 1 would mean that a single back started the load twice.
    for (const auto& e : trace().capturedOfType("scene_loaded")) loads += e["name"] == c.goesTo;
    EXPECT_EQ(loads, 1);
}
INSTANTIATE_TEST_SUITE_P(BackKeyRun, BackKeyRunScreen,
                         testing::Values(BackCase{"Mode Selection", "Main Menu"},
                                         BackCase{"Customization", "Mode Selection"},
                                         BackCase{"LevelSelection", "Customization"},
                                         BackCase{"LevelSelectionEp2", "Main Menu"}, BackCase{"Test", "Main Menu"},
                                         BackCase{"NativeAdScene", "Test"}),
                         [](const auto& info) { return testsupport::caseName(info.param.scene); });

TEST_F(BackKeyRun, ABackWhileTheScreenIsAlreadyLoadingChangesNothing) {
    open("Mode Selection");
    step(10);
    back();
    // The first press has already started the load, and the second comes before it has finished.
    // It must not start another.
    back();
    EXPECT_GT(stepUntilScene("Main Menu"), 0);
    EXPECT_EQ(trace().capturedOfType("scene_loaded").size(), 2u) << "Mode Selection, then Main Menu once";
}

TEST_F(BackKeyRun, TheMainMenuBackLeavesTheGame) {
    open("Main Menu");
    step(10);
    EXPECT_FALSE(engine->quitRequested());
    back();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BackKeyRun, TheShopClosesItsOfferThenItsCategoryBeforeItGoesBack) {
    open("Customization");
    step(10);
    // Category 0 holds the shirts, and shirt 3 is not owned in a new store, so picking it brings
    // up the offer. That leaves two layers open for the back key to close.
    ASSERT_TRUE(press("MainPanelFunction", 0));
    ASSERT_TRUE(press("ShirtsBtnFun", 3));
    ASSERT_TRUE(shown("UnlockPanel"));

    back();
    EXPECT_FALSE(shown("UnlockPanel")) << "the offer is refused";
    EXPECT_FALSE(shown("MainPanel")) << "the category stays open";
    back();
    EXPECT_TRUE(shown("MainPanel")) << "back at the chooser";
    // These extra frames would reveal a scene change started late by the press that closed the
    // category.
    step(60);
    EXPECT_EQ(engine->activeScene(), "Customization");
    back();
    EXPECT_GT(stepUntilScene("Mode Selection"), 0);
}
