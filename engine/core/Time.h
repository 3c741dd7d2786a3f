#pragma once

namespace eng {

// The frame's clocks. Game time is real time (capped) times the time scale.
struct Time {
    static constexpr double maxFrameSeconds = 1.0 / 3.0;
    static constexpr double fixedDeltaTime = 0.02;  // the physics step, in game seconds
    // A wait ends on the first frame at or after its due time. Delays often arrive as floats
    // (0.1f is 0.100000001): within this slack, far under a frame, the due time counts as reached.
    static constexpr double dueSlack = 1e-5;
    static bool reached(double now, double due) { return now >= due - dueSlack; }

    double deltaTime = 0;          // game seconds this frame
    double unscaledDeltaTime = 0;  // real seconds this frame (capped)
    double time = 0;               // game seconds since start
    double unscaledTime = 0;       // real seconds since start
    double timeScale = 1;          // >= 0
    long frameCount = 0;
};

}  // namespace eng
