#include "content/GameScenes.h"

#include "content/GamePlayScene.h"
#include "content/NativeAdScene.h"
#include "content/SceneBasics.h"
#include "content/SplashScene.h"
#include "content/TestScene.h"
#include "content/menus/CustomizationScene.h"
#include "content/menus/LevelSelectionScenes.h"
#include "content/menus/MainMenuScene.h"
#include "content/menus/ModeSelectionScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AddsCalling.h"
#include "game/core/AdFacade.h"
#include "game/core/SceneNames.h"

#include <map>

namespace {
// A scene whose screen is not built yet: it loads empty and says so, so the rest of the game runs.
eng::SceneCatalogue::Builder emptyScene(std::string name) {
    return [name](eng::Engine& engine) {
        eng::Log::warning("scene '" + name + "' has no content yet; it is empty");
        addCameraAndLight(engine);
    };
}
}  // namespace

void registerGameScenes(eng::Engine& engine) {
    AdFacade::use(&AddsCalling::facade());
    auto& scenes = engine.scenes();
    scenes.add("Splash", 0, buildSplashScene);
    const std::map<std::string_view, eng::SceneCatalogue::Builder> built{
        {SceneNames::MainMenu, buildMainMenuScene},
        {SceneNames::ModeSelection, buildModeSelectionScene},
        {SceneNames::Customization, buildCustomizationScene},
        {SceneNames::LevelSelection, buildLevelSelectionScene},
        {SceneNames::LevelSelectionEp2, buildLevelSelectionEp2Scene},
        {SceneNames::GamePlay, buildGamePlayScene},
        {SceneNames::Test, buildTestScene},
        {SceneNames::NativeAdScene, buildNativeAdScene},
    };
    int index = 1;
    for (std::string_view name : {SceneNames::MainMenu, SceneNames::ModeSelection, SceneNames::Customization,
                                  SceneNames::LevelSelection, SceneNames::LevelSelectionEp2, SceneNames::GamePlay,
                                  SceneNames::GameEpisode2, SceneNames::Test, SceneNames::NativeAdScene}) {
        auto it = built.find(name);
        scenes.add(std::string(name), index++, it != built.end() ? it->second : emptyScene(std::string(name)));
    }
}
