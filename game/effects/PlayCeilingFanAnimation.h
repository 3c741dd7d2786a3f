#pragma once
#include "engine/core/Behaviour.h"

// Starts the fan's "CeilingFanRotate" clip when the object starts, if the fan is on.
class PlayCeilingFanAnimation : public eng::Behaviour {
public:
    static constexpr const char* clipName = "CeilingFanRotate";
    bool TurnFanOn = false;

    void onStarted() override;
    static void describe(eng::ClassInfo& c) { c.name = "PlayCeilingFanAnimation"; }
};
