#pragma once
#include "engine/core/Behaviour.h"

namespace eng {
class Collider;
}

// The family car's trigger handler in Episode 2: a "Park" destination stops the car; "Hospital_Lvl1",
// "Home" and "Stop" move the story on.
class CarConditioner_Ep2 : public eng::Behaviour {
public:
    eng::Ref<eng::Object> sitPoint;       // where the mother sits in the car
    eng::Ref<eng::Object> sitPoint2;      // the seat that replaces it once she gets in
    eng::Ref<eng::Object> carEnterPoint;  // the walk-up point beside the car
    eng::Ref<eng::Object> carBabies;      // the twins in the car

    void onTriggerEnter(eng::Collider& other) override;
    void CarBabiesFalse();
    void stop();  // no driver input, no speed

    static void describe(eng::ClassInfo& c);
};
