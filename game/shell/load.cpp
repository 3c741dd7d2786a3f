/*
 * Starts a timer for the operation named "NOW", which then deactivates the component's object.
 */
#include "game/shell/load.h"

#include "engine/core/Object.h"

void load::onStarted() { invoke("NOW", overlaySeconds); }

void load::NOW() { object().setActive(false); }

void load::describe(eng::ClassInfo& c) {
    c.name = "load";
    c.operations.add("NOW", &load::NOW);
}
