/*
 * Follows one pointer's press from pointerDown to pointerUp or cancelPress and tells the subclass
 * through the onPressed, onDragged and onReleased hooks. Later events count only when their id
 * equals pointer_, so a second finger cannot move or end the press.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"

namespace eng {

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    if (!on) cancelPress();
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = target_.get()) return g;
    return object().getComponent<Graphic>();
}

void Selectable::setTints(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled) {
    normalTint_ = normal;
    pressedTint_ = pressed;
    disabledTint_ = disabled;
}

const glm::vec4& Selectable::currentTint() const {
    if (!isInteractable()) return disabledTint_;
    return pressedLook() ? pressedTint_ : normalTint_;
}

void Selectable::onDisabled() { cancelPress(); }

void Selectable::pointerDown(int pointer, glm::vec2 pixel) {
    if (held() || !isInteractable()) return;
    pointer_ = pointer;
    inside_ = true;
    onPressed(pixel);
}

void Selectable::pointerMove(int pointer, glm::vec2 pixel, bool over) {
    if (pointer != pointer_) return;
    // Ends the press only on the step from inside to outside.
    if (!over && inside_ && releasesOnExit()) {
        cancelPress();
        return;
    }
    inside_ = over;
    onDragged(pixel);
}

void Selectable::pointerUp(int pointer, bool over) {
    if (pointer != pointer_) return;
    // Cleared before the hook runs, so held() is already false there and a cancel from inside it
    // does nothing.
    pointer_ = noPointer;
    onReleased(over && isInteractable());
}

void Selectable::cancelPress() {
    if (!held()) return;
    pointer_ = noPointer;
    onReleased(false);
}

}  // namespace eng
