/*
 * Deactivates the object from a delayed call, whose name must match the one registered here.
 */
#include "game/effects/SetFalse.h"
#include "engine/core/Object.h"

void SetFalse::SetFalseFun() { object().setActive(false); }

void SetFalse::describe(eng::ClassInfo& c) {
    c.name = "SetFalse";
    c.operations.add("SetFalseFun", &SetFalse::SetFalseFun);
}
