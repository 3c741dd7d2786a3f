/*
 * Scales the turn by frame time, so the speed holds at any frame rate.
 */
#include "game/effects/spin.h"

#include "engine/core/Engine.h"

void spin::onUpdate() { object().transform().rotate({0, 1, 0}, RotationSpeed * float(engine().time().deltaTime)); }
