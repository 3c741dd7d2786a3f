#pragma once
#include "engine/core/Behaviour.h"

// Gives the object a random turn about each chosen axis every time it is enabled.
class randomParticleRotation : public eng::Behaviour {
public:
    bool x = false, y = false, z = false;

    void onEnabled() override;
    static void describe(eng::ClassInfo& c) { c.name = "randomParticleRotation"; }
};
