#include "content/GameScenes.h"

#include "content/SplashScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/shell/SceneNames.h"

namespace {
// A scene whose screen is not built yet: it loads empty and says so, so the rest of the game runs.
eng::SceneCatalogue::Builder emptyScene(std::string name) {
    return [name](eng::Engine&) { eng::Log::warning("scene '" + name + "' has no content yet; it is empty"); };
}
}  // namespace

void registerGameScenes(eng::Engine& engine) {
    auto& scenes = engine.scenes();
    scenes.add("Splash", 0, buildSplashScene);
    int index = 1;
    for (std::string_view name : {SceneNames::MainMenu, SceneNames::ModeSelection, SceneNames::Customization,
                                  SceneNames::LevelSelection, SceneNames::LevelSelectionEp2, SceneNames::GamePlay,
                                  SceneNames::GameEpisode2, SceneNames::Test, SceneNames::NativeAdScene})
        scenes.add(std::string(name), index++, emptyScene(std::string(name)));
}
