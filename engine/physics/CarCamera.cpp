#include "engine/physics/CarCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <cmath>

namespace eng {

void CarCamera::describe(ClassInfo& c) {
    c.name = "CarCamera";
    c.operations.add("setTarget", &CarCamera::setTarget);
}

void CarCamera::setTarget(Ref<Object> car) {
    target_ = car;
    snap_ = true;
}

glm::vec3 CarCamera::desiredPosition(const Object& car) {
    // Behind the car on the ground plane, so a car on a slope does not tip the camera.
    glm::vec3 f = car.transform().forward();
    f.y = 0;
    if (glm::length(f) > 1e-3f) flatForward_ = glm::normalize(f);
    return car.transform().position() - flatForward_ * distance + glm::vec3(0, height, 0);
}

void CarCamera::onLateUpdate() {
    Object* car = target_.get();
    if (!car) return;
    glm::vec3 want = desiredPosition(*car);
    Transform& t = transform();
    if (snap_) {
        t.setPosition(want);
        snap_ = false;
    } else {
        float k = 1 - std::exp(-smoothing * static_cast<float>(engine().time().deltaTime));
        t.setPosition(glm::mix(t.position(), want, k));
    }
    // High enough to see over the car and its arrow, and aimed ahead so the road in front fills
    // the view rather than the sky.
    t.lookAt(car->transform().position() + flatForward_ * lookAhead + glm::vec3(0, lookHeight, 0));
}

}  // namespace eng
