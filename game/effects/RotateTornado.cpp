/*
 * Turns the object about pivot every frame; at 30 degrees a second, a circle takes 12 seconds.
 */
#include "game/effects/RotateTornado.h"

#include "engine/core/Engine.h"

void RotateTornado::onUpdate() {
    object().transform().rotateAround(pivot, {0, 1, 0}, speed * float(engine().time().deltaTime));
}
