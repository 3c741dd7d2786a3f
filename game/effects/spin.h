#pragma once
#include "engine/core/Behaviour.h"

// Turns about its own up axis.
class spin : public eng::Behaviour {
public:
    float RotationSpeed = 0;  // degrees per second

    void onUpdate() override;
    static void describe(eng::ClassInfo& c) { c.name = "spin"; }
};
