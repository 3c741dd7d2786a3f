/*
 * Connects the game to the engine at start-up: it installs the ad facade, starts the watch on
 * progress saving, and then fills the scene catalogue. The scene builders are passed on as
 * functions and are not called here.
 */
#include "content/GameScenes.h"

#include "content/Episode2Scene.h"
#include "content/GamePlayScene.h"
#include "content/NativeAdScene.h"
#include "content/SplashScene.h"
#include "content/TestScene.h"
#include "content/menus/CustomizationScene.h"
#include "content/menus/LevelSelectionScenes.h"
#include "content/menus/MainMenuScene.h"
#include "content/menus/ModeSelectionScene.h"
#include "engine/core/Engine.h"
#include "game/ads/AddsCalling.h"
#include "game/core/AdFacade.h"
#include "game/core/SceneNames.h"
#include "game/shell/ProgressSaveNotice.h"

#include <string>
#include <string_view>
#include <utility>

void registerGameScenes(eng::Engine& engine) {
    // The facade goes in before the first scene is registered, so no scene builder can run ahead
    // of it.
    AdFacade::use(&AddsCalling::facade());
    ProgressSaveNotice::watch(engine);
    auto& scenes = engine.scenes();
    scenes.add("Splash", 0, buildSplashScene);
    // In build order, after the splash.
    const std::pair<std::string_view, eng::SceneCatalogue::Builder> catalogue[] = {
        {SceneNames::MainMenu, buildMainMenuScene},
        {SceneNames::ModeSelection, buildModeSelectionScene},
        {SceneNames::Customization, buildCustomizationScene},
        {SceneNames::LevelSelection, buildLevelSelectionScene},
        {SceneNames::LevelSelectionEp2, buildLevelSelectionEp2Scene},
        {SceneNames::GamePlay, buildGamePlayScene},
        {SceneNames::GameEpisode2, buildEpisode2Scene},
        {SceneNames::Test, buildTestScene},
        {SceneNames::NativeAdScene, buildNativeAdScene},
    };
    // The splash holds index 0, so the table's rows take 1 (MainMenu) to 9 (NativeAdScene). A row
    // inserted or moved changes the build index of those after it.
    int index = 1;
    for (const auto& [name, build] : catalogue) scenes.add(std::string(name), index++, build);
}
