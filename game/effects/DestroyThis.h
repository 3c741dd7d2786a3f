#pragma once
#include "engine/core/Behaviour.h"

// Removes its object (with its children) 7 seconds after it starts.
class DestroyThis : public eng::Behaviour {
public:
    static constexpr float delaySeconds = 7;
    void onStarted() override;
    static void describe(eng::ClassInfo& c) { c.name = "DestroyThis"; }
};
