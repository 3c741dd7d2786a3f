/*
 * Schedules the destruction of its own object as soon as it starts.
 */
#include "game/effects/DestroyThisObject.h"

#include "engine/core/Engine.h"

void DestroyThisObject::onStarted() { engine().destroy(&object(), delaySeconds); }
