/*
 * Builds the native ad page in code: a canvas with a plain background, a card that holds the icon,
 * texts and action pill, and a back button below it. The NativeAdsController sits on the canvas
 * root, and both ways out of the page, the button and the back key, end in its NextScene. Objects
 * are created parent first, since each child is placed relative to the object it hangs on.
 */
#include "content/NativeAdScene.h"

#include "content/SceneBasics.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/shell/NativeAdsController.h"

namespace {
// The menus' colours (menus/style.json), for a page that is built in code.
const glm::vec4 sky{0.99f, 0.91f, 0.86f, 1}, cream{1, 0.984f, 0.965f, 1}, ink{0.24f, 0.17f, 0.31f, 1},
    inkSoft{0.43f, 0.35f, 0.50f, 1}, coral{0.94f, 0.44f, 0.49f, 1}, teal{0.31f, 0.64f, 0.74f, 1},
    amber{1, 0.72f, 0.19f, 1}, plum{0.48f, 0.40f, 0.56f, 1}, white{1, 1, 1, 1};

// Makes a decorative shape centred on its parent and offset by `position`. It is no raycast
// target, so it does not take pointer input from what lies beneath it.
eng::Image* addShape(eng::Engine& engine, eng::Object* parent, const char* name, glm::vec2 position, glm::vec2 box,
                     const glm::vec4& colour, float radius, float shadow = 0) {
    eng::Object* o = engine.createObject(name, parent);
    o->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, position, box);
    auto* image = o->addComponent<eng::Image>();
    image->setColor(colour);
    image->setCornerRadius(radius);
    image->setShadow(shadow);
    image->setRaycastTarget(false);
    return image;
}
}  // namespace

void buildNativeAdScene(eng::Engine& engine) {
    eng::Object* root = engine.createObject("NativeAdCanvas");
    // The whole page stays on screen at any aspect.
    root->addComponent<eng::Canvas>()->setFitsReference(true);
    // Created before the back button and the back key, because both are bound to this instance
    // further down.
    auto* controller = root->addComponent<NativeAdsController>();
    eng::Object* page = engine.createObject("Background", root);
    page->addComponent<eng::RectTransform>()->fill();
    page->addComponent<eng::Image>()->setColor(sky);

    eng::Object* ad = engine.createObject("NativeAd", root);
    ad->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 60}, {1100, 600});
    auto* card = ad->addComponent<eng::Image>();
    card->setColor(cream);
    card->setCornerRadius(48);
    card->setShadow(40);
    // The advertised app's icon, drawn: a sun rising over a hill on a teal tile.
    eng::Object* icon = engine.createObject("NativeAdIcon", ad);
    icon->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {-400, 170}, {180, 180});
    auto* tile = icon->addComponent<eng::Image>();
    tile->setColor(teal);
    tile->setCornerRadius(44);
    tile->setShadow(12);
    // A radius of 42 is half of the 84-unit box, which turns the square into a circle.
    addShape(engine, icon, "Sun", {20, 22}, {84, 84}, amber, 42);
    // The hill is as wide as the tile and its lower edge meets the tile's: -50 - 40 = -90, half of
    // 180. A new tile size needs new numbers here.
    addShape(engine, icon, "Hill", {0, -50}, {180, 80}, {1, 1, 1, 0.85f}, 40);
    eng::addTextLabel(*ad, "NativeAdTitle", "Sponsored", {64, ink, eng::TextHAlign::Left}, {0.5f, 0.5f}, {90, 200},
                      {700, 90});
    eng::addTextLabel(*ad, "NativeAdBody", "A native ad of the primary ad network, laid out as part of the page.",
                      {36, inkSoft}, {0.5f, 0.5f}, {0, 0}, {1000, 160});
    eng::Object* cta = engine.createObject("NativeAdAction", ad);
    cta->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, -200}, {420, 110});
    auto* pill = cta->addComponent<eng::Image>();
    pill->setColor(coral);
    // Half of the height of 110, so the ends are full half circles. The back button uses the same
    // pair of numbers.
    pill->setCornerRadius(55);
    pill->setShadow(14);
    eng::addTextLabel(*cta, "NativeAdActionLabel", "Install", {44, white});

    eng::Object* back = engine.createObject("Back", root);
    back->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, 110}, {460, 110});
    auto* face = back->addComponent<eng::Image>();
    face->setColor(plum);
    face->setCornerRadius(55);
    face->setShadow(14);
    // The operation is looked up by its name, so a rename of NextScene has to be repeated in this
    // string.
    back->addComponent<eng::Button>()->bind(controller, "NextScene");
    // The back key's step keeps a Ref instead of the bare pointer and asks it again at each press;
    // if the controller is gone, the press does nothing.
    eng::Ref<NativeAdsController> self = controller;
    addBackKey(engine, {{{}, [self] {
                             if (NativeAdsController* c = self.get()) c->NextScene();
                         }}});
    eng::addTextLabel(*back, "BackLabel", "Back to the ad tests", {40, white});
}
