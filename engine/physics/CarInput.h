#pragma once
#include "engine/core/Behaviour.h"

namespace eng {

// What the driver holds at one physics step.
struct DriverInput {
    bool throttle = false;
    bool brake = false;  // brakes while rolling forward; backs up from standstill
    bool steerLeft = false;
    bool steerRight = false;
};

// A source of driver input on the car's own object, which the car reads every physics step
// beside its hold-button operations: the game maps its keys onto it.
class CarInput : public Behaviour {
public:
    virtual DriverInput driverInput() const = 0;
};

}  // namespace eng
