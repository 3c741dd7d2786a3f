/*
 * Moves one openness value between 0 and 1 toward the state of the animator's "IsOpen" each frame,
 * then derives the box's position and whether it takes input from it.
 */
#include "game/episode2/DialogueBoxSlide.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void DialogueBoxSlide::onStarted() { place(); }

void DialogueBoxSlide::onUpdate() {
    const eng::Animator* anim = object().getComponent<eng::Animator>();
    float target = anim && anim->getBool("IsOpen") ? 1.0f : 0.0f;
    // A frame of 0.03 s over 0.3 s moves 0.1; a zero duration jumps the whole way.
    float step = slideSeconds > 0 ? static_cast<float>(engine().time().unscaledDeltaTime) / slideSeconds : 1.0f;
    // Clamping to the target keeps a long frame from overshooting.
    open_ = target > open_ ? std::min(target, open_ + step) : std::max(target, open_ - step);
    place();
    // Out of sight below the screen, its Next is out of reach too.
    bool away = target == 0 && open_ == 0;
    auto* group = object().getComponent<eng::CanvasGroup>();
    if (!group && away) group = object().addComponent<eng::CanvasGroup>();
    if (group) {
        group->setInteractable(!away);
        group->setBlocksRaycasts(!away);
    }
}

void DialogueBoxSlide::place() {
    eng::RectTransform* rect = object().getComponent<eng::RectTransform>();
    if (!rect) return;
    // Eases both ends of the slide: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    float eased = open_ * open_ * (3 - 2 * open_);
    rect->setAnchoredPosition(glm::mix(hiddenPosition, shownPosition, eased));
}
