/*
 * Polls a label and animates a ring of text stars around this object. The stars are made once at
 * the start and stay inactive until a changed text resets the age to zero and wakes them. While
 * the age is below the duration, each late update works out position, alpha and swell from it.
 */
#include "content/ui/TaskSparkle.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

void TaskSparkle::onStarted() {
    // The text already there counts as seen, so it sets off no burst.
    if (eng::Text* t = watch.get()) seen_ = t->text();
    for (int i = 0; i < stars; ++i) {
        eng::Object* o = engine().createObject("Star", &object());
        o->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {90, 90});
        auto* text = o->addComponent<eng::Text>();
        text->setText(i % 3 == 0 ? "\u2605" : "\u2726");
        text->setFontSize(i % 2 ? 84 : 60);
        // Gold and coral read on the pale floors and on the grass alike.
        text->setColor(i % 2 ? glm::vec4(1.0f, 0.72f, 0.12f, 1) : glm::vec4(0.94f, 0.44f, 0.49f, 1));
        text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
        text->setWrap(false);
        text->setRaycastTarget(false);
        o->setActive(false);
        stars_.emplace_back(o);
    }
}

void TaskSparkle::play() {
    age_ = 0;
    for (auto& s : stars_)
        if (eng::Object* o = s.get()) o->setActive(true);
}

void TaskSparkle::onLateUpdate() {
    if (eng::Text* t = watch.get(); t && t->text() != seen_) {
        seen_ = t->text();
        play();
    }
    if (age_ >= duration) return;
    age_ += float(engine().time().unscaledDeltaTime);
    // Capped at 1, so the frame that overshoots the duration still runs and puts the stars away.
    float k = std::min(age_ / duration, 1.0f);
    // Fast at first, then slowing: halfway through the time the stars are at 0.75 of their reach.
    float out = 1 - (1 - k) * (1 - k);
    for (size_t i = 0; i < stars_.size(); ++i) {
        eng::Object* o = stars_[i].get();
        if (!o) continue;
        float a = glm::two_pi<float>() * float(i) / float(stars_.size()) + 0.3f;
        float reach = (i % 2 ? 260.0f : 190.0f) * out;
        if (auto* r = o->getComponent<eng::RectTransform>())
            r->setAnchoredPosition({std::cos(a) * reach, std::sin(a) * reach * 0.75f + 60 * k});
        if (auto* text = o->getComponent<eng::Text>()) {
            glm::vec4 c = text->color();
            c.a = 1 - k * k;
            text->setColor(c);
        }
        if (k >= 1) o->setActive(false);
    }
    if (eng::Object* p = pop.get()) {
        // Peaks at 1.08 after 0.175 s and is back at 1 from 0.35 s on.
        float s = 1 + 0.08f * std::sin(glm::pi<float>() * std::min(age_ / 0.35f, 1.0f));
        p->transform().setLocalScale(glm::vec3(s, s, 1));
    }
}
