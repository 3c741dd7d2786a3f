#pragma once
#include "engine/core/Behaviour.h"
#include "engine/physics/BodyAction.h"

#include <array>
#include <memory>

class btRaycastVehicle;
class btVehicleRaycaster;

namespace eng {

class Rigidbody;

// The family car on Bullet's raycast vehicle: needs a Rigidbody (and a BoxCollider for the body
// shape) on its object. Tuned for a street: gentle acceleration, a low top speed, firm grip and a
// brake that stops it. Driver input comes from on-screen hold buttons through the operations
// below and from a CarInput on the same object; the brake brakes while rolling forward and
// reverses from standstill.
class CarController : public Behaviour, private BodyAction {
public:
    struct Settings {
        float acceleration = 3.0f;       // m/s^2 at full throttle
        float maxSpeed = 7.0f;           // m/s forward (about 25 km/h)
        float maxReverseSpeed = 3.0f;    // m/s
        float brakeDeceleration = 9.0f;  // m/s^2
        float coastDeceleration = 1.5f;  // m/s^2 with no pedal pressed
        float maxSteerDegrees = 32;
        float steerRate = 2.5f;  // radians per second the wheels turn
        float wheelRadius = 0.35f;
        float suspensionRest = 0.25f;
        float grip = 2.0f;  // tyre friction coefficient
    };

    CarController();  // out of line: the Bullet members are incomplete here
    ~CarController() override;
    Settings& settings() { return settings_; }

    bool acceptsInput() const { return acceptInput_; }
    // Without driver input the car holds its brakes.
    void setAcceptInput(bool accept) { acceptInput_ = accept; }
    void setAccelerate(bool held) { accelerate_ = held; }
    void setBrake(bool held) { brake_ = held; }
    void setSteerLeft(bool held) { steerLeft_ = held; }
    void setSteerRight(bool held) { steerRight_ = held; }
    void setVelocityZero();  // stops the car dead where it is

    float speed() const;  // m/s along the car's forward axis, negative when backing
    // An object that shows wheel i (0, 1 front left/right; 2, 3 rear) and follows it each frame.
    void setWheelVisual(int index, Object* wheel);

    static void describe(ClassInfo& c);
    void onDisabled() override;
    void onPhysicsStep() override;
    void onUpdate() override;

private:
    bool ensureVehicle();
    const Rigidbody* carrier() const override { return chassis_; }
    void dropFromWorld() override;

    Settings settings_;
    bool acceptInput_ = true;
    bool accelerate_ = false, brake_ = false, steerLeft_ = false, steerRight_ = false;
    float steering_ = 0;
    bool complained_ = false;
    Rigidbody* chassis_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::array<Ref<Object>, 4> wheels_;
};

}  // namespace eng
