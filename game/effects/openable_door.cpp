/*
 * Eases the door's local rotation toward the angle that `open` selects; the trigger callbacks only
 * set `enter`, which decides whether E may flip `open`.
 */
#include "game/effects/openable_door.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"

#include <algorithm>

void openable_door::onUpdate() {
    eng::Transform& t = object().transform();
    glm::quat target = glm::quat(glm::radians(glm::vec3(0, open ? DoorOpenAngle : DoorCloseAngle, 0)));
    // Clamped so that a long frame lands on the target instead of swinging past it.
    float f = std::clamp(float(engine().time().deltaTime) * smooth, 0.f, 1.f);
    t.setLocalRotation(glm::slerp(t.localRotation(), target, f));
    // Takes effect from the next frame's swing.
    if (enter && engine().input().keyDown("E")) open = !open;
}

void openable_door::onTriggerEnter(eng::Collider& other) {
    if (other.object().tag() == "Hand") enter = true;
}

void openable_door::onTriggerExit(eng::Collider& other) {
    if (other.object().tag() == "Hand") enter = false;
}
