#pragma once
#include "engine/core/Behaviour.h"

// Removes its object (with its children) 4 seconds after it starts.
class DestroyThisObject : public eng::Behaviour {
public:
    static constexpr float delaySeconds = 4;
    void onStarted() override;
    static void describe(eng::ClassInfo& c) { c.name = "DestroyThisObject"; }
};
