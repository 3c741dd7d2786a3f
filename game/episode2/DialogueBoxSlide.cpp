#include "game/episode2/DialogueBoxSlide.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void DialogueBoxSlide::onStarted() { place(); }

void DialogueBoxSlide::onUpdate() {
    const eng::Animator* anim = object().getComponent<eng::Animator>();
    float target = anim && anim->getBool("IsOpen") ? 1.0f : 0.0f;
    float step = slideSeconds > 0 ? static_cast<float>(engine().time().unscaledDeltaTime) / slideSeconds : 1.0f;
    open_ = target > open_ ? std::min(target, open_ + step) : std::max(target, open_ - step);
    place();
}

void DialogueBoxSlide::place() {
    eng::RectTransform* rect = object().getComponent<eng::RectTransform>();
    if (!rect) return;
    float eased = open_ * open_ * (3 - 2 * open_);
    rect->setAnchoredPosition(glm::mix(hiddenPosition, shownPosition, eased));
}
