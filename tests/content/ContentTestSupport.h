/*
 * Gives content tests a running engine with the real scene builders registered, so a test only
 * names a scene and a level and then reads the errors. Set-up goes from the base fixture to the
 * physics world and navigation, and tear-down runs in reverse.
 */
#pragma once
#include "tests/game/shell/MenuTestSupport.h"

#include "content/Assets.h"
#include "content/Episode2Scene.h"
#include "content/GamePlayScene.h"
#include "content/NativeAdScene.h"
#include "content/menus/CustomizationScene.h"
#include "content/menus/LevelSelectionScenes.h"
#include "content/menus/MainMenuScene.h"
#include "content/menus/ModeSelectionScene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerConditioner.h"

#include <optional>

namespace content_test {

// The menu fixture with the real builders of every scene that reads data, a physics world and
// the navigation.
class ContentTest : public menu_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        world.emplace(*engine);
        nav.emplace(*engine);
        scenes({{"Main Menu", buildMainMenuScene},
                {"Mode Selection", buildModeSelectionScene},
                {"Customization", buildCustomizationScene},
                {"LevelSelection", buildLevelSelectionScene},
                {"LevelSelectionEp2", buildLevelSelectionEp2Scene},
                {"Game Play", buildGamePlayScene},
                {"GameEpisode2", buildEpisode2Scene},
                {"NativeAdScene", buildNativeAdScene}});
        // Whatever set-up logged is dropped, so errors() starts with the test's own builds.
        trace().clearCaptured();
    }

    void TearDown() override {
        // A test that changed the folder must not pass it on to the next one.
        Assets::setFolder({});
        nav.reset();
        world.reset();
        MenuTest::TearDown();
    }

    // Builds `scene` (at `level` for the gameplay) and runs its first frame.
    void build(const std::string& scene, int level = 0) {
        // Both episodes' keys are written before opening, since the gameplay builders read the
        // stored level; the caller need not know which key applies.
        store().write(ProgressKeys::CurentLevel, level);
        store().write(ProgressKeys::Ep2_currentLvl, level);
        open(scene);
    }

    std::vector<std::string> errors() const { return logLines("error"); }

    // Optional, because both need *engine, which is used only after the base set-up has run.
    std::optional<eng::PhysicsWorld> world;
    std::optional<eng::Navigation> nav;
};

}  // namespace content_test
