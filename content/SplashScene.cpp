#include "content/SplashScene.h"

#include "engine/core/Engine.h"
#include "game/shell/splash.h"

void buildSplashScene(eng::Engine& engine) {
    eng::Object* root = engine.createObject("Splash");
    root->addComponent<splash>();
}
