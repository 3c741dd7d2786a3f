/*
 * Holds a body's settings and mirrors them into a Bullet body while the component is registered.
 * refresh() alone decides here when to join or leave the PhysicsWorld, and the other methods test
 * world_ before touching body_. Some setters change the live body in place, others have the world
 * rebuild it; while unregistered they only store the value.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace eng {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Normally gone from the world at onRemoved; the engine's teardown frees without callbacks.
    if (world_) world_->forget(*this);
}

void Rigidbody::onActivityChanged(bool) { refresh(); }

void Rigidbody::onRemoved() {
    // Must come before refresh(): the object may still be active here, and the component would
    // then stay registered.
    removed_ = true;
    refresh();
}

void Rigidbody::refresh() {
    bool wanted = !removed_ && object().activeInHierarchy();
    if (wanted && !world_) {
        PhysicsWorld* w = engine().system<PhysicsWorld>();
        if (!w) {
            Log::error("rigidbody on '" + object().name() + "' has no physics world to join; create a PhysicsWorld");
            return;
        }
        w->attach(*this);
    } else if (!wanted && world_) {
        world_->detach(*this);
    }
}

void Rigidbody::applySettings() {
    btRigidBody& b = *body_;
    // The kinematic bit is cleared first, or a body turned dynamic would go on carrying it.
    int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic_) {
        b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape = b.getCollisionShape();
        // An empty compound has no extent to derive inertia from, so it gets that of a solid
        // sphere of radius 1, 2/5 of the mass: mass 2 gives 0.8 on each axis.
        if (shape != compound_.get() || compound_->getNumChildShapes() > 0)
            shape->calculateLocalInertia(mass_, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.4f * mass_);
        b.setMassProps(mass_, inertia);
        // Bullet's setActivationState() cannot leave DISABLE_DEACTIVATION, so the state is forced;
        // otherwise a formerly kinematic body could never sleep.
        if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
    }
    b.updateInertiaTensor();
    b.setAngularFactor(freezeRotation_ ? 0.0f : 1.0f);
    b.setDamping(linearDrag_, angularDrag_);
    b.setFlags(useGravity_ ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
}

// Settings that change the kind of body re-add it to the world, which applies them.
void Rigidbody::setMass(float kg) {
    // Bullet takes zero mass to mean a static body, so only positive values get through.
    if (kg <= 0) {
        Log::error("rigidbody on '" + object().name() + "' got mass " + std::to_string(kg) + "; kept " +
                   std::to_string(mass_));
        return;
    }
    mass_ = kg;
    if (world_) world_->rebuildBody(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (world_) world_->rebuildBody(*this);
}

void Rigidbody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    // Bullet looks at the gravity flag when a body is added, so a change needs the body added
    // again.
    if (world_) world_->rebuildBody(*this);
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (world_) {
        body_->setAngularFactor(freeze ? 0.0f : 1.0f);
        // The factor only scales later torques and impulses; spin already present would carry on
        // without this.
        if (freeze) body_->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void Rigidbody::setDrag(float linear, float angular) {
    linearDrag_ = std::clamp(linear, 0.0f, 1.0f);
    angularDrag_ = std::clamp(angular, 0.0f, 1.0f);
    if (world_) body_->setDamping(linearDrag_, angularDrag_);
}

glm::vec3 Rigidbody::velocity() const { return world_ ? bt::vec(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const glm::vec3& v) {
    velocity_ = v;
    if (!world_) return;
    body_->setLinearVelocity(bt::vec(v));
    // Setting zero leaves a sleeping body asleep.
    if (v != glm::vec3(0)) body_->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
    return world_ ? bt::vec(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (!world_) return;
    body_->setAngularVelocity(bt::vec(w));
    if (w != glm::vec3(0)) body_->activate();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!world_ || kinematic_) return;
    if (force == glm::vec3(0)) return;
    btVector3 f = bt::vec(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        // Scaling by mass cancels Bullet's division by it: 3 m/s² on mass 2 is applied as 6
        // newtons.
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + f); break;
    }
    body_->activate();
}

bool Rigidbody::isSleeping() const { return world_ && !kinematic_ && !body_->isActive(); }

void Rigidbody::wakeUp() {
    // Passing true skips Bullet's check that ignores static and kinematic bodies.
    if (world_) body_->activate(true);
}

btRigidBody* PhysicsInternals::body(const Rigidbody& rb) { return rb.body_.get(); }

}  // namespace eng
