#pragma once
#include "engine/core/Behaviour.h"

// Holds a reference to a scene object for the scene's own wiring; nothing reads it.
class Things : public eng::Behaviour {
public:
    eng::Ref<eng::Object> Thing;
    static void describe(eng::ClassInfo& c) { c.name = "Things"; }
};
