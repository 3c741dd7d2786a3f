#pragma once
#include "engine/core/Behaviour.h"

// The car's trigger handler: parking on a "ParkPoint" fills the parking bar over 4 seconds in the
// zone and completes the level; leaving the zone loses the progress.
class CarConditioner : public eng::Behaviour {
public:
    static constexpr float fillPerSecond = 0.25f;

    eng::Ref<eng::Object> arrow;  // the arrow over the car; carries ArrowLookAt

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::ClassInfo& c);
};
