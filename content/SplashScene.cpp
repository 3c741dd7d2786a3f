#include "content/SplashScene.h"

#include "content/AdObjects.h"
#include "content/SceneBasics.h"
#include "content/menus/HomeBackdrop.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/effects/FpsDisplay.h"
#include "game/shell/splash.h"

namespace {
// The bar under the title fills over the splash's eight seconds, so a player sees it is on its
// way to the menu. Game time, like the splash's own delayed call.
class SplashProgress : public eng::Behaviour {
public:
    eng::Ref<eng::Image> fill;
    float seconds = 8;

    void onUpdate() override {
        elapsed_ += float(engine().time().deltaTime);
        if (eng::Image* f = fill.get()) f->setFillAmount(elapsed_ / seconds);
    }

    static void describe(eng::ClassInfo& c) { c.name = "SplashProgress"; }

private:
    float elapsed_ = 0;
};

void buildSplashLoading(eng::Engine& engine, eng::Object& canvas) {
    eng::Object* track = engine.createObject("Loading", &canvas);
    track->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, 90}, {760, 40});
    auto* back = track->addComponent<eng::Image>();
    back->setColor({0.18f, 0.13f, 0.25f, 0.55f});
    back->setCornerRadius(20);
    back->setShadow(12);
    back->setRaycastTarget(false);
    eng::Object* bar = engine.createObject("Fill", track);
    bar->addComponent<eng::RectTransform>()->fill(6);
    auto* fill = bar->addComponent<eng::Image>();
    fill->setColor({1.0f, 0.72f, 0.19f, 1});
    fill->setCornerRadius(14);
    fill->setFillMethod(eng::ImageFill::Horizontal);
    fill->setFillAmount(0);
    fill->setRaycastTarget(false);
    eng::Object* caption = engine.createObject("Caption", &canvas);
    caption->addComponent<eng::RectTransform>()->place({0.5f, 0}, {0, 150}, {760, 60});
    auto* text = caption->addComponent<eng::Text>();
    text->setText("Loading...");
    text->setFontSize(40);
    text->setColor({1, 1, 1, 1});
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setRaycastTarget(false);
    track->addComponent<SplashProgress>()->fill = fill;
}

// The game's name over the sky, above the clouds, with a light edge so it reads on the blue.
eng::Object* buildSplashTitle(eng::Engine& engine) {
    eng::Object* canvas = engine.createObject("Splash Title");
    auto* c = canvas->addComponent<eng::Canvas>();
    c->setSortingOrder(10);
    c->setFitsReference(true);
    const std::pair<glm::vec2, glm::vec4> layers[] = {{{5, -5}, {1.0f, 0.98f, 0.94f, 0.9f}},
                                                      {{0, 0}, {0.78f, 0.30f, 0.22f, 1.0f}}};
    for (const auto& [offset, colour] : layers) {
        eng::Object* label = engine.createObject("Title", canvas);
        label->addComponent<eng::RectTransform>()->place({0.5f, 1.0f}, glm::vec2(0, -40) + offset, {1400, 200});
        auto* text = label->addComponent<eng::Text>();
        text->setText("Family Day");
        text->setFontSize(150);
        text->setColor(colour);
        text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    }
    return canvas;
}
}  // namespace

void buildSplashScene(eng::Engine& engine) {
    buildHomeBackdrop(engine);
    buildSplashLoading(engine, *buildSplashTitle(engine));
    eng::Object* root = engine.createObject("Splash");
    root->addComponent<splash>();
    createPersistentAdObjects(engine);
    // After the ad start-up: the main logger reads the store flag that it writes.
    addAnalyticsObjects(engine);
    // The frame-time read-out for the whole run, hidden until its key is pressed.
    eng::Object* frameTime = engine.createObject("FrameTime");
    engine.keepAcrossLoads(frameTime);
    frameTime->addComponent<FpsDisplay>();
}
