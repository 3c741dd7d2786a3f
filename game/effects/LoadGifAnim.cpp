/*
 * Deactivates the object when the delayed call runs; the name registered for it must match the
 * string passed to invoke.
 */
#include "game/effects/LoadGifAnim.h"
#include "engine/core/Object.h"

void LoadGifAnim::Active_False() { object().setActive(false); }

void LoadGifAnim::describe(eng::ClassInfo& c) {
    c.name = "LoadGifAnim";
    c.operations.add("SceneObject_False", &LoadGifAnim::SceneObject_False);
    c.operations.add("Active_False", &LoadGifAnim::Active_False);
}
