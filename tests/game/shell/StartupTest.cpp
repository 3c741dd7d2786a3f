/*
 * Runs the game's start-up through the real scene catalogue and checks the small shell components
 * by stepping frames of 1/60 s. Tests that need scenes register the catalogue first and then load
 * the first one; the overlay and back key tests use bare objects in an engine with no scene
 * loaded. Results are read from the engine's state or from the captured trace.
 */
#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "game/shell/GoAwayAtEscapeKey.h"
#include "game/shell/NativeAdsController.h"
#include "game/shell/load.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
void stepFrames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.step(1.0 / 60);
}

class Startup : public testsupport::EngineTest {};
}  // namespace

TEST_F(Startup, SplashKeepsTheScreenAwakeAndReachesTheMainMenuAfterEightSeconds) {
    eng::Engine& e = *engine;
    registerGameScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    EXPECT_TRUE(device().keepAwake());
    while (e.activeScene() != "Main Menu" && e.time().frameCount < 1000) e.step(1.0 / 60);
    // One frame of slack, as the change can only be seen on a frame boundary; 1e-9 absorbs the
    // rounding of the summed deltas.
    EXPECT_NEAR(e.time().time, 8.0, 1.0 / 60 + 1e-9);
    auto loads = trace().capturedOfType("scene_loaded");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["index"], 0);
    EXPECT_EQ(loads[1]["name"], "Main Menu");
}

TEST_F(Startup, EveryCatalogueSceneIsRegisteredOnce) {
    eng::Engine& e = *engine;
    registerGameScenes(e);
    for (const char* name : {"Main Menu", "Mode Selection", "Customization", "LevelSelection", "LevelSelectionEp2",
                             "Game Play", "GameEpisode2", "Test", "NativeAdScene"})
        EXPECT_NE(e.scenes().find(name), nullptr) << name;
    // The nine names above plus Splash, so an extra entry fails here even when each name is found.
    EXPECT_EQ(e.scenes().entries().size(), 10u);
    EXPECT_EQ(e.scenes().byIndex(0)->name, "Splash");
}

TEST_F(Startup, TimedOverlayHidesThreeSecondsAfterItsSceneStarts) {
    eng::Engine& e = *engine;
    eng::Object* overlay = e.createObject("loading");
    overlay->addComponent<load>();
    stepFrames(e, 180);  // the first frame has no delta: 179/60 s
    EXPECT_TRUE(overlay->activeSelf());
    // Frame 181 brings the sum to 180/60 = 3 s.
    stepFrames(e, 1);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(Startup, BackKeyReleaseClosesOnlyThePanelsThatCarryTheCloser) {
    eng::Engine& e = *engine;
    eng::Object* popup = e.createObject("popup");
    popup->addComponent<GoAwayAtEscapeKey>();
    eng::Object* other = e.createObject("other");
    stepFrames(e, 2);
    e.input().setKey("Escape", true);
    stepFrames(e, 5);
    EXPECT_TRUE(popup->activeSelf()) << "a press alone hides nothing";
    e.input().setKey("Escape", false);
    e.step(1.0 / 60);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    // No scene was loaded in this test, so the empty name shows that the release opened none.
    EXPECT_EQ(e.activeScene(), "");
}

TEST_F(Startup, AdTestLoaderOpensTheTestScene) {
    eng::Engine& e = *engine;
    registerGameScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    auto* c = e.createObject("controller")->addComponent<NativeAdsController>();
    EXPECT_TRUE(c->call("NextScene"));
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "Test");
}
