#pragma once
#include "engine/core/Behaviour.h"

// Turns step by step while its hold button is held: clickOn and the start begin the repeating
// step, clickOff and disabling stop every step scheduled.
class rotation : public eng::Behaviour {
public:
    // 0.0167, not exactly 1/60: a step can land a frame late now and then.
    static constexpr float stepSeconds = 0.0167f;
    float xRotation = 0, yRotation = 0, zRotation = 0;  // degrees a step

    void clickOn();
    void clickOff();
    void rotate();

    void onStarted() override { clickOn(); }
    void onDisabled() override { clickOff(); }
    static void describe(eng::ClassInfo& c);
};
