/*
 * Schedules the destruction of its own object as soon as it starts.
 */
#include "game/effects/DestroyThis.h"

#include "engine/core/Engine.h"

void DestroyThis::onStarted() { engine().destroy(&object(), delaySeconds); }
