#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace eng {

// The driving camera: moves its own object smoothly to a place behind and above the followed car
// and looks down past it at the road ahead. Follows nothing until given a car.
class CarCamera : public Behaviour {
public:
    Object* target() const { return target_.get(); }
    void setTarget(Ref<Object> car);  // jumps behind the new car at once
    float distance = 7.2f;            // behind the car, metres
    float height = 4.8f;              // above the car's origin
    float lookHeight = 0.6f;          // the point looked at, above the car's origin
    float lookAhead = 5.0f;           // the point looked at, ahead of the car's origin
    float smoothing = 4.0f;           // how fast it catches up, per second

    static void describe(ClassInfo& c);
    void onLateUpdate() override;

private:
    glm::vec3 desiredPosition(const Object& car);
    Ref<Object> target_;
    glm::vec3 flatForward_{0, 0, 1};
    bool snap_ = false;
};

}  // namespace eng
