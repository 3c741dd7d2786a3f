#pragma once
#include "engine/physics/CarInput.h"

// The desktop keys of the family car: W or Up is the throttle, S or Down the brake (backing up
// from standstill), A or Left and D or Right steer. The car reads them beside its hold buttons.
class CarKeys : public eng::CarInput {
public:
    eng::DriverInput driverInput() const override;

    static void describe(eng::ClassInfo& c) { c.name = "CarKeys"; }
};
