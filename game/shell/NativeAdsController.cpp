/*
 * Loads the Test scene directly, with no overlay or wait, when its registered NextScene operation
 * is called.
 */
#include "game/shell/NativeAdsController.h"

#include "engine/core/Engine.h"
#include "game/core/SceneNames.h"

void NativeAdsController::NextScene() { engine().loadScene(std::string(SceneNames::Test)); }

void NativeAdsController::describe(eng::ClassInfo& c) {
    c.name = "NativeAdsController";
    c.operations.add("NextScene", &NativeAdsController::NextScene);
}
