/*
 * Sets up the ad test screens as two objects, both handed to an admobdemo component, and adds a
 * back key that loads the main menu.
 */
#include "content/TestScene.h"

#include "content/SceneBasics.h"
#include "engine/core/Engine.h"
#include "game/ads/ShowGameAds.h"
#include "game/ads/ShowIndieAds.h"
#include "game/ads/admobdemo.h"
#include "game/core/SceneNames.h"

void buildTestScene(eng::Engine& engine) {
    eng::Object* gameAds = engine.createObject("ShowGameAds");
    gameAds->addComponent<ShowGameAds>();
    eng::Object* indieAds = engine.createObject("ShowIndieAds");
    indieAds->addComponent<ShowIndieAds>();
    // The scene opens with only the ShowGameAds object active of the two.
    indieAds->setActive(false);
    auto* demo = engine.createObject("admobdemo")->addComponent<admobdemo>();
    demo->ShowGameAds = gameAds;
    demo->ShowIndieAds = indieAds;
    // The step captures the engine by reference, so the engine must outlive this scene.
    addBackKey(engine, {{{}, [&engine] { engine.loadScene(std::string(SceneNames::MainMenu)); }}});
}
