/*
 * Drives a car by building a Bullet raycast vehicle on the object's Rigidbody and turning held
 * input into engine force, brake and steering at each physics step. The vehicle is built on first
 * need, so the car can wait until its body has joined the world. The PhysicsWorld lists the car as
 * an action and calls dropFromWorld before the body goes; a later step builds a new vehicle. The
 * frame update copies wheel poses to the visual objects.
 */
#include "engine/physics/CarController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/CarInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Wheel rays see solid colliders only, never the car itself.
class CarRaycaster : public btVehicleRaycaster {
public:
    explicit CarRaycaster(const Object& car) : car_(car) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        PhysicsWorld* world = car_.engine().system<PhysicsWorld>();
        glm::vec3 a = bt::vec(from), d = bt::vec(to) - a;
        float length = glm::length(d);
        RaycastHit hit;
        // raycast returns false for a zero-length ray, so the division by length below is not
        // reached with 0. Passing the car also leaves out child colliders that move with its body.
        if (!world || !world->raycast(a, d, length, &hit, Layers::everything, false, &car_)) return nullptr;
        result.m_hitPointInWorld = bt::vec(hit.point);
        result.m_hitNormalInWorld = bt::vec(hit.normal);
        result.m_distFraction = hit.distance / length;
        Rigidbody* ground = hit.collider ? hit.collider->attachedRigidbody() : nullptr;
        btRigidBody* body = ground ? PhysicsInternals::body(*ground) : nullptr;
        // btRaycastVehicle reads null as no ground, so ground without a body answers with Bullet's
        // shared fixed body.
        return body ? body : &btTypedConstraint::getFixedBody();
    }

private:
    const Object& car_;
};

}  // namespace

CarController::CarController() = default;

CarController::~CarController() {
    // The world's action list holds a raw pointer to this car, so the car has to leave it before
    // its memory goes.
    if (vehicle_ && engine().system<PhysicsWorld>()) engine().system<PhysicsWorld>()->detach(*this);
}

void CarController::describe(ClassInfo& c) {
    c.name = "CarController";
    c.operations.add("accelerate", &CarController::setAccelerate);
    c.operations.add("brake", &CarController::setBrake);
    c.operations.add("steerLeft", &CarController::setSteerLeft);
    c.operations.add("steerRight", &CarController::setSteerRight);
    c.operations.add("acceptInput", &CarController::setAcceptInput);
    c.operations.add("setVelocityZero", &CarController::setVelocityZero);
}

bool CarController::ensureVehicle() {
    if (vehicle_) return true;
    PhysicsWorld* world = engine().system<PhysicsWorld>();
    Rigidbody* rb = object().getComponent<Rigidbody>();
    if (!world || !rb || !rb->registered() || rb->isKinematic()) {
        // onPhysicsStep tries again at each step; complained_ keeps this to one error line per
        // car.
        if (!complained_)
            Log::error("car on '" + object().name() + "' needs a physics world and a dynamic Rigidbody on its object");
        complained_ = true;
        return false;
    }
    chassis_ = rb;
    btRigidBody* body = PhysicsInternals::body(*rb);
    // A body asleep at a standstill would not answer the engine force.
    body->setActivationState(DISABLE_DEACTIVATION);

    glm::vec3 half{0.9f, 0.4f, 2.0f}, centre{0, 0.6f, 0};
    if (auto* box = object().getComponent<BoxCollider>()) {
        half = box->size() * 0.5f;
        centre = box->center();
    }
    const Settings& s = settings_;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 30;
    tuning.m_suspensionCompression = 4.0f;
    tuning.m_suspensionDamping = 3.0f;
    tuning.m_maxSuspensionTravelCm = 30;
    tuning.m_frictionSlip = s.grip;
    tuning.m_maxSuspensionForce = rb->mass() * 9.81f * 3;
    raycaster_ = std::make_unique<CarRaycaster>(object());
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    // The wheels hang so the body rides about 0.2 m above the ground.
    float bottom = centre.y - half.y;
    // With the default settings and no BoxCollider, bottom is 0.6 - 0.4 = 0.2 and connectY is 0.2
    // - 0.2 + 0.35 + 0.25 = 0.6. A wheel reaching down by rest length plus radius, also 0.6, then
    // ends 0.2 below the body.
    float connectY = bottom - 0.2f + s.wheelRadius + s.suspensionRest;
    float x = std::max(0.2f, half.x - 0.15f);
    float z = std::max(0.3f, half.z - s.wheelRadius * 1.3f);
    // The order matters: onPhysicsStep steers wheels 0 and 1 and drives 2 and 3.
    const glm::vec3 points[4] = {{-x, connectY, centre.z + z},
                                 {x, connectY, centre.z + z},
                                 {-x, connectY, centre.z - z},
                                 {x, connectY, centre.z - z}};
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w = vehicle_->addWheel(bt::vec(points[i]), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                            s.suspensionRest, s.wheelRadius, tuning, i < 2);
        // Low roll influence keeps the car on its wheels in tight turns.
        w.m_rollInfluence = 0.1f;
    }
    // From here on Bullet updates the vehicle inside its own step, and attach lets the world drop
    // it in time.
    PhysicsInternals::world(*world).addAction(vehicle_.get());
    world->attach(*this);
    return true;
}

void CarController::dropFromWorld() {
    if (vehicle_) {
        if (PhysicsWorld* world = engine().system<PhysicsWorld>())
            PhysicsInternals::world(*world).removeAction(vehicle_.get());
        // Bullet's setActivationState does not leave DISABLE_DEACTIVATION, so the state is forced
        // to let the body sleep again.
        if (btRigidBody* body = chassis_ ? PhysicsInternals::body(*chassis_) : nullptr)
            body->forceActivationState(ACTIVE_TAG);
    }
    // The vehicle refers to the raycaster, so it goes first.
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

void CarController::onDisabled() {
    if (vehicle_) engine().system<PhysicsWorld>()->detach(*this);
}

float CarController::speed() const {
    if (!chassis_) return 0;
    return glm::dot(chassis_->velocity(), const_cast<CarController*>(this)->transform().forward());
}

void CarController::setVelocityZero() {
    if (Rigidbody* rb = object().getComponent<Rigidbody>()) {
        rb->setVelocity(glm::vec3(0));
        rb->setAngularVelocity(glm::vec3(0));
    }
    if (vehicle_)
        for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
            vehicle_->getWheelInfo(i).m_deltaRotation = 0;
            vehicle_->applyEngineForce(0, i);
        }
}

void CarController::onPhysicsStep() {
    if (!ensureVehicle()) return;
    const Settings& s = settings_;
    float pedal = 0, steer = 0;
    if (acceptInput_) {
        DriverInput held;
        if (const CarInput* source = object().getComponent<CarInput>(); source && source->enabled())
            held = source->driverInput();
        bool up = accelerate_ || held.throttle;
        bool down = brake_ || held.brake;
        bool left = steerLeft_ || held.steerLeft;
        bool right = steerRight_ || held.steerRight;
        // Opposite keys cancel out: both pedals together give 0, and the car coasts.
        pedal = float(up) - float(down);
        steer = float(right) - float(left);
    }

    const float dt = static_cast<float>(Time::fixedDeltaTime);
    const float mass = chassis_->mass();
    const float v = speed();
    float engineForce = 0;
    // Bullet takes the brake as an impulse for the step, hence dt, split over four wheels: 1000 kg
    // at 1.5 m/s^2 with a dt of 0.02 gives 7.5 per wheel.
    float brake = mass * s.coastDeceleration * dt / 4;
    // A pedal against the motion brakes down to 0.3 m/s and then drives the other way: the brake
    // pedal brakes at 2 m/s and reverses at 0.2 m/s.
    bool braking = !acceptInput_ || (pedal > 0 && v < -0.3f) || (pedal < 0 && v > 0.3f);
    if (braking) {
        brake = mass * s.brakeDeceleration * dt / 4;
    } else if (pedal > 0 && v < s.maxSpeed) {
        // The two driven wheels share the force. From maxSpeed upwards no force is set and the
        // coasting brake slows the car.
        engineForce = mass * s.acceleration / 2;
    } else if (pedal < 0 && v > -s.maxReverseSpeed) {
        engineForce = -mass * s.acceleration * 0.6f / 2;
    }
    for (int i = 0; i < 4; ++i) {
        bool driven = i >= 2;  // rear-wheel drive
        vehicle_->applyEngineForce(driven ? engineForce : 0, i);
        vehicle_->setBrake(driven && engineForce != 0 ? 0 : brake, i);
    }

    // Less lock at speed, so a tap of the key at top speed does not spin the car.
    float limit = glm::radians(s.maxSteerDegrees) * (1 - 0.45f * std::min(std::abs(v) / s.maxSpeed, 1.0f));
    // With the defaults the limit is 32 degrees at rest and 32 * 0.55 = 17.6 at maxSpeed or
    // faster.
    float target = steer * limit;
    // The angle moves by at most steerRate * dt, 0.05 radians at a dt of 0.02, so a full lock of
    // about 0.56 takes some 12 steps.
    steering_ += std::clamp(target - steering_, -s.steerRate * dt, s.steerRate * dt);
    vehicle_->setSteeringValue(steering_, 0);
    vehicle_->setSteeringValue(steering_, 1);
}

void CarController::setWheelVisual(int index, Object* wheel) {
    if (index < 0 || index >= 4) {
        Log::error("car on '" + object().name() + "' has wheels 0 to 3; got " + std::to_string(index));
        return;
    }
    wheels_[index] = wheel;
}

void CarController::onUpdate() {
    if (!vehicle_) return;
    for (int i = 0; i < 4; ++i) {
        Object* w = wheels_[i].get();
        if (!w) continue;
        // false takes the chassis pose of the last step instead of Bullet's interpolated one.
        vehicle_->updateWheelTransform(i, false);
        const btTransform& t = vehicle_->getWheelInfo(i).m_worldTransform;
        w->transform().setPosition(bt::vec(t.getOrigin()));
        w->transform().setRotation(bt::quat(t.getRotation()));
    }
}

}  // namespace eng
