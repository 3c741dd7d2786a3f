#pragma once
#include "engine/core/Behaviour.h"

#include <functional>
#include <vector>

// The car's trigger handler: parking on a "ParkPoint" fills the parking bar over 4 seconds in the
// zone and completes the level; leaving the zone loses the progress.
class CarConditioner : public eng::Behaviour {
public:
    static constexpr float fillPerSecond = 0.25f;

    eng::Ref<eng::Object> arrow;  // the arrow over the car; carries ArrowLookAt
    // Run in the step in which the bar fills, before the parking completes the level: a level whose
    // closing action is the parking plays it here (and may complete the level itself).
    std::vector<std::function<void()>> parked;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::ClassInfo& c);
};
