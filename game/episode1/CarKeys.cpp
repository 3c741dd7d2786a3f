/*
 * Reports the keys held at the moment of the call; opposite keys held together are both reported.
 */
#include "game/episode1/CarKeys.h"

#include "engine/core/Engine.h"

eng::DriverInput CarKeys::driverInput() const {
    const eng::Input& in = engine().input();
    return {.throttle = in.key("W") || in.key("Up"),
            .brake = in.key("S") || in.key("Down"),
            .steerLeft = in.key("A") || in.key("Left"),
            .steerRight = in.key("D") || in.key("Right")};
}
