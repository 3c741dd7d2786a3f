/*
 * Sets up the ad objects that last for a run. createPersistentAdObjects makes the Adds manager,
 * copies its switches from the settings, puts the other three ad components on objects of their
 * own and registers makeAmazonAdObject as a template. Registering does not build the badge; it
 * only hands the engine the function that does.
 */
#include "content/AdObjects.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdSettings.h"
#include "game/ads/Adds.h"
#include "game/ads/AdmobNative.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/MainMenuIH.h"
#include "game/ads/VideoAdsHelper.h"

namespace {
// The Amazon build's ad object on the main menu: a small sponsored badge in the bottom-left corner,
// below the menu's bottom row of buttons. A label only: it takes no touches.
eng::Object* makeAmazonAdObject(eng::Engine& engine) {
    // Held until the function returns, so the canvas, badge and label are all created inside one
    // build scope.
    eng::Engine::BuildScope scope(engine);
    eng::Object* root = engine.createObject(std::string(MainMenuIH::amazonAdTemplate));
    root->addComponent<eng::Canvas>()->setSortingOrder(100);
    eng::Object* badge = engine.createObject("AdCBadge", root);
    badge->addComponent<eng::RectTransform>()->place({0, 0}, {170, 40}, {260, 60});
    auto* face = badge->addComponent<eng::Image>();
    face->setColor({1, 0.6f, 0.1f, 1});
    // Both the face and the label opt out of raycasts; leaving either on would let the badge catch
    // touches meant for what lies under it.
    face->setRaycastTarget(false);
    eng::Object* label = engine.createObject("AdCLabel", badge);
    label->addComponent<eng::RectTransform>()->fill(6);
    auto* text = label->addComponent<eng::Text>();
    text->setText("Sponsored");
    text->setFontSize(32);
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setRaycastTarget(false);
    return root;
}
}  // namespace

void createPersistentAdObjects(eng::Engine& engine) {
    const eng::Settings& settings = engine.services().settings();
    auto* adds = engine.createObject("AdsManager")->addComponent<Adds>();
    adds->SmartBanner = settings.getBool(AdSettings::smartBanner);
    adds->TopBanner = settings.getBool(AdSettings::topBanner);
    adds->IsAmazon = settings.getBool(AdSettings::isAmazon);
    engine.createObject("AdmobScript")->addComponent<AdmobScript>();
    engine.createObject("VideoAdsHelper")->addComponent<VideoAdsHelper>();
    engine.createObject("AdmobNative")->addComponent<AdmobNative>();
    // Registered once per engine: a later call finds the name taken and leaves the first
    // registration in place.
    if (!engine.hasTemplate(std::string(MainMenuIH::amazonAdTemplate)))
        engine.registerTemplate(std::string(MainMenuIH::amazonAdTemplate), makeAmazonAdObject);
}
