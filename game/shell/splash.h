#pragma once
#include "engine/core/Behaviour.h"

// The first screen of every run: keeps the screen awake and moves on to the main menu.
class splash : public eng::Behaviour {
public:
    static constexpr float secondsOnScreen = 8;

    void onStarted() override;
    void wait();  // loads "Main Menu" at once

    static void describe(eng::ClassInfo& c);
};
