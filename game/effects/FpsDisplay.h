#pragma once
#include "engine/core/Behaviour.h"

#include <string>

// The frame-time read-out at the top of the screen: a smoothed real frame time in milliseconds
// and frames a second. Off by default; F3 shows and hides it (the game places it behind that key).
class FpsDisplay : public eng::Behaviour {
public:
    static constexpr const char* toggleKey = "F3";
    bool shown = false;

    // "16.7 ms (60 fps)" for a frame time in seconds.
    static std::string format(float seconds);
    float smoothedSeconds() const { return deltaTime_; }

    void onUpdate() override;
    void onGui() override;
    static void describe(eng::ClassInfo& c) { c.name = "FpsDisplay"; }

private:
    float deltaTime_ = 0;
};
