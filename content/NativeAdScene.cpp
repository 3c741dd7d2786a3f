#include "content/NativeAdScene.h"

#include "content/SceneBasics.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/NativeAdsController.h"

namespace {
eng::Text* addText(eng::Engine& engine, eng::Object* parent, const char* name, const char* s, float size,
                   glm::vec2 position, glm::vec2 box) {
    eng::Object* o = engine.createObject(name, parent);
    o->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, position, box);
    auto* t = o->addComponent<eng::Text>();
    t->setText(s);
    t->setFontSize(size);
    t->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    t->setRaycastTarget(false);
    return t;
}
}  // namespace

void buildNativeAdScene(eng::Engine& engine) {
    eng::Object* root = engine.createObject("NativeAdCanvas");
    root->addComponent<eng::Canvas>();
    auto* controller = root->addComponent<NativeAdsController>();
    eng::Object* page = engine.createObject("Background", root);
    page->addComponent<eng::RectTransform>()->fill();
    page->addComponent<eng::Image>()->setColor({0.93f, 0.95f, 0.98f, 1});

    eng::Object* ad = engine.createObject("NativeAd", root);
    ad->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 60}, {1100, 600});
    ad->addComponent<eng::Image>()->setColor({1, 1, 1, 1});
    eng::Object* icon = engine.createObject("NativeAdIcon", ad);
    icon->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {-400, 170}, {180, 180});
    icon->addComponent<eng::Image>()->setColor({0.3f, 0.55f, 0.9f, 1});
    addText(engine, ad, "NativeAdTitle", "Sponsored", 64, {90, 200}, {700, 90});
    addText(engine, ad, "NativeAdBody", "A native ad of the primary ad network, laid out as part of the page.", 36,
            {0, 0}, {1000, 160});
    eng::Object* cta = engine.createObject("NativeAdAction", ad);
    cta->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, -200}, {420, 110});
    cta->addComponent<eng::Image>()->setColor({0.2f, 0.6f, 0.3f, 1});
    addText(engine, cta, "NativeAdActionLabel", "Install", 44, {0, 0}, {420, 110});

    eng::Object* back = engine.createObject("Back", root);
    back->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, 110}, {460, 110});
    back->addComponent<eng::Image>()->setColor({0.25f, 0.3f, 0.4f, 1});
    back->addComponent<eng::Button>()->bind(controller, "NextScene");
    eng::Ref<NativeAdsController> self = controller;
    addBackKey(engine, {{{}, [self] {
                             if (NativeAdsController* c = self.get()) c->NextScene();
                         }}});
    eng::Text* label = addText(engine, back, "BackLabel", "Back to the ad tests", 40, {0, 0}, {460, 110});
    label->setColor({1, 1, 1, 1});
}
