/*
 * Drives a hint's pop and fade from one clock, shownFor_, which restart() zeroes and the late
 * update advances. visibility() turns that clock into the group's alpha.
 */
#include "content/ui/HintBalloon.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {
constexpr float popSeconds = 0.25f, fadeSeconds = 0.6f;
}

eng::CanvasGroup* HintBalloon::group() {
    auto* g = object().getComponent<eng::CanvasGroup>();
    return g ? g : object().addComponent<eng::CanvasGroup>();
}

void HintBalloon::restart() {
    shownFor_ = 0;
    group()->setAlpha(0);
}

void HintBalloon::onEnabled() {
    // Noted here so that the next late update does not take the same text for a new one.
    if (eng::Text* t = label.get()) seenText_ = t->text();
    restart();
}

float HintBalloon::visibility() const {
    if (shownFor_ < popSeconds) return shownFor_ / popSeconds;
    // With showSeconds at 6 the hint is gone at 6.25 s; at 5.95 s, 0.3 s are left and the alpha is
    // 0.5.
    float left = showSeconds + popSeconds - shownFor_;
    return std::clamp(left / fadeSeconds, 0.0f, 1.0f);
}

void HintBalloon::onLateUpdate() {
    if (eng::Text* t = label.get(); t && t->text() != seenText_) {
        seenText_ = t->text();
        restart();
    }
    eng::CanvasGroup* g = group();
    // The group never takes presses: a fading hint must not cover a button.
    g->setBlocksRaycasts(false);
    // Returning before the clock advances means that waiting uses up none of the hint's time.
    if (eng::Object* w = waitFor.get(); w && w->activeInHierarchy()) {
        g->setAlpha(0);
        return;
    }
    shownFor_ += float(engine().time().unscaledDeltaTime);
    float v = visibility();
    g->setAlpha(v);
    // A small pop as it comes in.
    float s = shownFor_ < popSeconds ? 0.9f + 0.1f * v : 1.0f;
    object().transform().setLocalScale(glm::vec3(s, s, 1));
}
