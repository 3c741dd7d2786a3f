/*
 * Runs the Bullet simulation and keeps it in step with the engine's objects. A step copies moved
 * transforms in, simulates, writes awake bodies back, and compares the touching trigger pairs with
 * those of the step before to send enter, stay and exit. Colliders either join the body on their
 * own object or stand alone as static or kinematic objects, and attach, detach and forget keep the
 * lists, the Bullet objects and the remembered pairs consistent. Trigger callbacks may change the
 * world, so delivery works on handles and keeps its progress where sendExitsOf can see it.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/physics/BodyAction.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>

namespace eng {
namespace {

// Broadphase groups: static things never pair with each other, so a floor full of triggers and
// furniture costs nothing until a body comes near.
constexpr int GroupBody = 1 << 6;
constexpr int GroupStatic = 1 << 7;
constexpr int GroupStaticTrigger = 1 << 8;
// Bullet pairs two things only if each one's mask contains the other's group, so MaskStatic admits
// nothing but bodies and their followers.
constexpr int MaskBody = GroupBody | GroupStatic | GroupStaticTrigger;
constexpr int MaskStatic = GroupBody;

// Finds the engine collider behind a Bullet object, or null when the object carries neither tag or
// its body has no parts. A hit on a compound body is reported as its first collider.
Collider* colliderOf(const btCollisionObject* o) {
    if (o->getUserIndex() == bt::KindCollider) return static_cast<Collider*>(o->getUserPointer());
    // A body's shape is its one collider's own, or a compound that names its first part.
    if (o->getUserIndex() == bt::KindBody) return static_cast<Collider*>(o->getCollisionShape()->getUserPointer());
    return nullptr;
}

const Object* ownerOf(const btCollisionObject* o) {
    Collider* c = colliderOf(o);
    return c ? c->bodyObject() : nullptr;
}

// Pairs of sleeping things are left alone; parts of one body never collide with each other.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->isActive() && !b->isActive()) return false;
        // User index 2 is 0 for standalone colliders without a body, which saves the owner lookup.
        // Two unowned things go on to the normal test.
        const Object* oa = a->getUserIndex2() == 0 ? nullptr : ownerOf(a);
        if (oa && oa == ownerOf(b)) return false;
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

// Bullet predicts the unconstrained motion of every dynamic body each step, asleep or not; a
// sleeping body has no velocity and its prediction is read by nothing until it wakes, and the
// step that wakes it predicts again first.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            // A skipped body gets no damping either, which changes nothing while it lies still.
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(dt);
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }
};

// A body sleeps once it has been nearly still for half a second. Bullet's own defaults (0.8 m/s
// for two seconds) freeze a box that is still sliding and keep a settled pile awake for long.
constexpr float SleepLinearSpeed = 0.2f;   // metres per second
constexpr float SleepAngularSpeed = 0.3f;  // radians per second
constexpr float SleepDelay = 0.5f;         // seconds

// The solver stops iterating once its corrections have converged.
constexpr float SolverResidual = 1e-4f;

}  // namespace

struct Pair {
    Handle a, b;  // colliders, a before b by slot index
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    // Gives the sorted order that the removal of duplicates and the merge in physicsStep depend
    // on.
    bool operator<(const Pair& o) const {
        if (a.index != o.a.index) return a.index < o.a.index;
        return b.index < o.b.index;
    }
    bool has(Handle h) const { return a == h || b == h; }
};

enum class EventKind { Enter, Stay, Exit };
// done marks an event as dealt with, so that a nested sendExitsOf and the delivery loop do not
// both send it.
struct Event {
    Pair pair;
    EventKind kind;
    bool done = false;
};

// The order of the members matters: world is built from pointers to the four before it and is
// destroyed ahead of them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<Pair> previous, current;
    std::vector<Event> events;
    size_t delivering = 0;  // index of the event being delivered
};

// Registers the world with the engine first, then sets up Bullet, and last adds the step and the
// unload listener, both tied to this as their key.
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    assert(!engine.system<PhysicsWorld>() && "one physics world at a time");
    engine.setSystem(this);
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Static and sleeping things keep their bounds; we refresh the ones we move.
    impl_->world.setForceUpdateAllAabbs(false);
    impl_->world.getSolverInfo().m_leastSquaresResidualThreshold = SolverResidual;
    gDeactivationTime = SleepDelay;  // Bullet keeps this one setting global
    impl_->previous.reserve(256);
    impl_->current.reserve(256);
    impl_->events.reserve(256);
    colliders_.reserve(256);
    bodies_.reserve(256);
    engine_.addSystem(FramePhase::Physics, systemOrder::physicsWorld, "physics world", this,
                      [this] { physicsStep(Time::fixedDeltaTime); });
    engine_.addSceneUnloadListener(this, [this] { sceneUnloading(); });
}

// Detaches actions, bodies and colliders from Bullet first and frees their Bullet objects
// afterwards, bodies before the collider shapes they may use directly.
PhysicsWorld::~PhysicsWorld() {
    engine_.removeSystems(this);
    // Components may outlive the world: leave them unregistered, without callbacks.
    for (BodyAction* action : actions_) action->dropFromWorld();
    for (Rigidbody* rb : bodies_) {
        impl_->world.removeRigidBody(rb->body_.get());
        rb->world_ = nullptr;
        rb->index_ = -1;
    }
    for (Collider* c : colliders_) {
        if (c->standalone_) impl_->world.removeCollisionObject(c->standalone_.get());
        c->world_ = nullptr;
        c->inBody_ = nullptr;
        c->index_ = -1;
    }
    for (Rigidbody* rb : bodies_) {
        rb->body_.reset();
        rb->compound_.reset();
    }
    for (Collider* c : colliders_) {
        c->standalone_.reset();
        c->shape_.reset();
    }
    // This comes last because dropFromWorld still looks the world up through the engine.
    engine_.setSystem<PhysicsWorld>(nullptr);
}

btDiscreteDynamicsWorld& PhysicsInternals::world(const PhysicsWorld& world) { return world.impl_->world; }

glm::vec3 PhysicsWorld::gravity() const { return bt::vec(impl_->world.getGravity()); }

// Bullet's own setGravity passes over sleeping bodies, so bodies that use gravity get the new
// value here and are woken to react to it.
void PhysicsWorld::setGravity(const glm::vec3& g) {
    impl_->world.setGravity(bt::vec(g));
    for (Rigidbody* rb : bodies_)
        if (rb->useGravity_ && !rb->kinematic_) {
            rb->body_->setGravity(bt::vec(g));
            rb->body_->activate();
        }
}

size_t PhysicsWorld::triggerPairCount() const { return impl_->previous.size(); }

// Creates the shape and either makes it part of the body on the same object or places it alone. A
// collider that arrives before its Rigidbody stands alone until attach(Rigidbody&) takes it over.
void PhysicsWorld::attach(Collider& c) {
    c.world_ = this;
    c.shape_.reset(c.createShape());
    // colliderOf relies on this pointer when the shape becomes a body's own shape.
    c.shape_->setUserPointer(&c);
    c.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    Rigidbody* rb = c.object().getComponent<Rigidbody>();
    bool meshOnDynamic = rb && !rb->kinematic_ && dynamic_cast<MeshCollider*>(&c);
    if (meshOnDynamic)
        Log::warning("mesh collider on '" + c.object().name() +
                     "' is on a moving body; it stays where it is as static geometry");
    if (rb && rb->registered() && !c.trigger_ && !meshOnDynamic) {
        c.inBody_ = rb;
        rebuildBody(*rb);
    } else {
        placeStandalone(c);
    }
}

// Puts a collider into Bullet as an object of its own: static without a body above it, kinematic
// with one. The search starts at the collider's own object, so a trigger beside a Rigidbody
// belongs to that body.
void PhysicsWorld::placeStandalone(Collider& c) {
    // A standalone collider moves with the nearest body above it, if any.
    Rigidbody* owner = nullptr;
    for (Object* o = &c.object(); o && !owner; o = o->parent())
        if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->registered()) owner = rb;
    c.inBody_ = nullptr;
    c.owner_ = owner ? &owner->object() : nullptr;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape_.get());
    obj->setUserPointer(&c);
    obj->setUserIndex(bt::KindCollider);
    // Tells needsCollision whether an owner lookup is worth making.
    obj->setUserIndex2(owner ? 1 : 0);
    Transform& t = c.transform();
    c.lastPosition_ = t.position();
    c.lastRotation_ = t.rotation();
    c.lastScale_ = t.lossyScale();
    c.shape_->setLocalScaling(bt::vec(c.lastScale_));
    // The centre is scaled, then rotated, then moved: centre (0, 1, 0) at scale 2 on an unrotated
    // object at (5, 0, 0) ends up at (5, 2, 0).
    obj->setWorldTransform(bt::pose(c.lastPosition_ + c.lastRotation_ * (c.center_ * c.lastScale_), c.lastRotation_));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (owner) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // An owned collider counts as a body, so it meets static geometry and static triggers as well
    // as other bodies.
    int group = owner ? GroupBody : c.trigger_ ? GroupStaticTrigger : GroupStatic;
    int mask = owner ? MaskBody : MaskStatic;
    impl_->world.addCollisionObject(obj.get(), group, mask);
    c.standalone_ = std::move(obj);
}

// Takes a collider out of the world and frees its Bullet objects. With sendExits its overlaps end
// with callbacks; without, their pairs are dropped silently. A collider that is not in this world
// is left alone.
void PhysicsWorld::detach(Collider& c, bool sendExits) {
    if (c.world_ != this) return;
    if (c.standalone_) {
        impl_->world.removeCollisionObject(c.standalone_.get());
        c.standalone_.reset();
    }
    Rigidbody* body = c.inBody_;
    c.world_ = nullptr;
    c.inBody_ = nullptr;
    // The last entry fills the gap, so removal takes constant time and the list order is not kept.
    // index_ is cleared afterwards because the collider may itself be the last entry.
    Collider* last = colliders_.back();
    colliders_[c.index_] = last;
    last->index_ = c.index_;
    colliders_.pop_back();
    c.index_ = -1;
    // The body is rebuilt once the collider is off the list and no longer names the body, so it is
    // not picked up again.
    if (body) rebuildBody(*body);
    // Until the rebuild the body may still use this shape, so it cannot be freed earlier.
    c.shape_.reset();
    if (sendExits)
        sendExitsOf(c);
    else
        std::erase_if(impl_->previous, [&](const Pair& p) { return p.has(c.handle()); });
}

// Creates the Bullet body at the object's pose, takes over the solid colliders already registered
// on that object and starts with the stored velocities.
void PhysicsWorld::attach(Rigidbody& rb) {
    rb.world_ = this;
    rb.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    // Starts empty, since the constructor of the body needs some shape; rebuildBody chooses the
    // real one.
    rb.compound_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rb.compound_.get(), btVector3(0, 0, 0));
    rb.body_ = std::make_unique<btRigidBody>(info);
    rb.body_->setUserPointer(&rb);
    rb.body_->setUserIndex(bt::KindBody);
    rb.body_->setUserIndex2(1);
    rb.body_->setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);
    Transform& t = rb.transform();
    rb.lastPosition_ = t.position();
    rb.lastRotation_ = t.rotation();
    rb.body_->setWorldTransform(bt::pose(rb.lastPosition_, rb.lastRotation_));
    // The solid colliders of the object join the body.
    for (Collider* c : rb.object().getComponents<Collider>()) {
        // Triggers stay standalone, because a body's parts collide and cannot report overlaps
        // instead.
        if (!c->registered() || c->trigger_) continue;
        if (!rb.kinematic_ && dynamic_cast<MeshCollider*>(c)) continue;
        if (c->standalone_) {
            impl_->world.removeCollisionObject(c->standalone_.get());
            c->standalone_.reset();
        }
        c->inBody_ = &rb;
    }
    rebuildBody(rb);
    // detach(Rigidbody&) saves the velocities, so a body that leaves and returns carries on
    // moving.
    rb.body_->setLinearVelocity(bt::vec(rb.velocity_));
    rb.body_->setAngularVelocity(bt::vec(rb.angularVelocity_));
}

// Chooses the body's shape anew from the colliders that name this body, then puts it back into the
// world. Called whenever a part joins or leaves.
void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    btRigidBody* body = rb.body_.get();
    // A body that was just created has no broadphase handle and is not in the world yet. Others
    // leave first, so that the new shape gets fresh bounds and pairs.
    if (body->getBroadphaseHandle()) impl_->world.removeRigidBody(body);
    btCompoundShape& compound = *rb.compound_;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    glm::vec3 scale = rb.transform().lossyScale();
    Collider* first = nullptr;
    int parts = 0;
    // The first pass counts the parts and scales them, since the choice between a direct shape and
    // a compound needs the count.
    for (Collider* c : colliders_) {
        if (c->inBody_ != &rb) continue;
        c->owner_ = &rb.object();
        c->shape_->setLocalScaling(bt::vec(scale));
        if (!first) first = c;
        ++parts;
    }
    // One centred collider is the body's shape itself: a compound around it costs an extra
    // collision algorithm and bounds pass per contact pair, every step.
    if (parts == 1 && first->center_ == glm::vec3(0)) {
        body->setCollisionShape(first->shape_.get());
    } else {
        for (Collider* c : colliders_)
            if (c->inBody_ == &rb)
                compound.addChildShape(btTransform(btQuaternion::getIdentity(), bt::vec(c->center_ * scale)),
                                       c->shape_.get());
        // Without parts this is null and the compound is empty, and colliderOf then answers null
        // for the body.
        compound.setUserPointer(first);
        body->setCollisionShape(&compound);
    }
    rb.applySettings();
    bool dynamic = !rb.kinematic_;
    impl_->world.addRigidBody(body, GroupBody, MaskBody);
    // Bodies that already exist re-join with their own gravity setting (addRigidBody resets it).
    if (!rb.useGravity_ || rb.kinematic_) body->setGravity(btVector3(0, 0, 0));
    // The new shape may have lost its support, and a sleeping body would not notice.
    if (dynamic) body->activate(true);
}

// Removes a body and leaves its colliders in the world as standalone ones. Actions go first, while
// the body they work on still exists.
void PhysicsWorld::detach(Rigidbody& rb) {
    if (rb.world_ != this) return;
    // Walks a copy, because detach erases from actions_.
    for (BodyAction* action : std::vector<BodyAction*>(actions_))
        if (action->carrier() == &rb) detach(*action);
    rb.velocity_ = bt::vec(rb.body_->getLinearVelocity());
    rb.angularVelocity_ = bt::vec(rb.body_->getAngularVelocity());
    impl_->world.removeRigidBody(rb.body_.get());
    Rigidbody* last = bodies_.back();
    bodies_[rb.index_] = last;
    last->index_ = rb.index_;
    bodies_.pop_back();
    rb.index_ = -1;
    // placeStandalone looks for a registered body on the way up and must not find this one, so the
    // world is cleared before the colliders are placed again.
    rb.world_ = nullptr;
    for (Collider* c : colliders_)
        if (c->inBody_ == &rb) placeStandalone(*c);
    // The body refers to the compound, so it goes first.
    rb.body_.reset();
    rb.compound_.reset();
}

// The silent way out for colliders being destroyed: no exits are sent, since callbacks could not
// be handed a collider that is going away.
void PhysicsWorld::forget(Collider& c) {
    if (c.standalone_) impl_->world.removeCollisionObject(c.standalone_.get());
    if (c.index_ >= 0) {
        Collider* last = colliders_.back();
        colliders_[c.index_] = last;
        last->index_ = c.index_;
        colliders_.pop_back();
    }
    std::erase_if(impl_->previous, [&](const Pair& p) { return p.has(c.handle()); });
    c.world_ = nullptr;
    c.index_ = -1;
}

void PhysicsWorld::forget(Rigidbody& rb) {
    for (BodyAction* action : actions_)
        if (action->carrier() == &rb) action->dropFromWorld();
    std::erase_if(actions_, [&](BodyAction* action) { return action->carrier() == &rb; });
    impl_->world.removeRigidBody(rb.body_.get());
    for (Collider* c : colliders_)
        if (c->inBody_ == &rb) c->inBody_ = nullptr;
    if (rb.index_ >= 0) {
        Rigidbody* last = bodies_.back();
        bodies_[rb.index_] = last;
        last->index_ = rb.index_;
        bodies_.pop_back();
    }
    rb.world_ = nullptr;
    rb.index_ = -1;
}

void PhysicsWorld::attach(BodyAction& action) {
    // A second attach of the same action changes nothing. The list does not own its entries.
    if (std::find(actions_.begin(), actions_.end(), &action) == actions_.end()) actions_.push_back(&action);
}

void PhysicsWorld::detach(BodyAction& action) {
    action.dropFromWorld();
    std::erase(actions_, &action);
}

namespace {
// Keeps the closest hit among the colliders that pass the filter. The ignore list is a view, so
// the caller's array has to live until the ray is done.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                     std::span<const Object* const> ignore, bool withChildren)
        : ClosestRayResultCallback(from, to),
          mask(mask),
          triggers(triggers),
          ignore(ignore),
          withChildren(withChildren) {}
    // Null entries are passed over, so a caller without anything to ignore can hand in a null.
    bool ignored(const Object* o) const {
        if (!o) return false;
        for (const Object* i : ignore)
            if (i && (o == i || (withChildren && o->isChildOf(i)))) return true;
        return false;
    }
    // Replaces Bullet's group and mask test, so a ray can meet bodies, static things and triggers
    // alike, subject to the checks here.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c) return false;
        if (!triggers && c->isTrigger()) return false;
        // The second check covers colliders on child objects: a part that moves with the ignored
        // body is ignored too.
        if (ignored(&c->object()) || ignored(c->bodyObject())) return false;
        // Layer 2 under defaultRaycastLayers finds its bit cleared and gives 0, so the ray passes
        // through.
        return (mask >> c->object().layer()) & 1u;
    }
    uint32_t mask;
    bool triggers;
    std::span<const Object* const> ignore;
    bool withChildren;
};
}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           uint32_t layerMask, bool hitTriggers, const Object* ignore) const {
    // A list of one lets both overloads share castRay. Here children of the ignored object are not
    // looked up, unlike in the overload below.
    const Object* one[1] = {ignore};
    return castRay(origin, direction, maxDistance, hit, layerMask, hitTriggers, one, false);
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           std::span<const Object* const> ignore, uint32_t layerMask, bool hitTriggers) const {
    return castRay(origin, direction, maxDistance, hit, layerMask, hitTriggers, ignore, true);
}

bool PhysicsWorld::castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                           uint32_t layerMask, bool hitTriggers, std::span<const Object* const> ignore,
                           bool withChildren) const {
    float len = glm::length(direction);
    // The direction may have any length but 0. On a miss, here or below, hit is left untouched.
    if (len <= 0 || maxDistance <= 0) return false;
    glm::vec3 dir = direction / len;
    btVector3 from = bt::vec(origin), to = bt::vec(origin + dir * maxDistance);
    LayerRayCallback cb(from, to, layerMask, hitTriggers, ignore, withChildren);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->collider = colliderOf(cb.m_collisionObject);
        hit->point = bt::vec(cb.m_hitPointWorld);
        hit->normal = glm::normalize(bt::vec(cb.m_hitNormalWorld));
        // The fraction runs from 0 to 1 along the ray: 0.25 of a 20 m ray is 5 m.
        hit->distance = cb.m_closestHitFraction * maxDistance;
    }
    return true;
}

// Carries changes made to transforms since the last step into Bullet. Comparing with the last
// known pose keeps the cost for still objects to that comparison.
void PhysicsWorld::syncFromTransforms() {
    for (Collider* c : colliders_) {
        btCollisionObject* obj = c->standalone_.get();
        if (!obj) continue;
        Transform& t = c->transform();
        glm::vec3 p = t.position();
        glm::quat r = t.rotation();
        glm::vec3 s = t.lossyScale();
        bool moved = p != c->lastPosition_ || r != c->lastRotation_ || s != c->lastScale_;
        if (!moved) {
            // Still things sleep: pairs between two sleeping sides are not tested again.
            if (obj->getActivationState() != ISLAND_SLEEPING) obj->setActivationState(ISLAND_SLEEPING);
            continue;
        }
        if (s != c->lastScale_) c->shape_->setLocalScaling(bt::vec(s));
        c->lastPosition_ = p;
        c->lastRotation_ = r;
        c->lastScale_ = s;
        // Uses the same pose formula as placeStandalone, and the two have to agree.
        obj->setWorldTransform(bt::pose(p + r * (c->center_ * s), r));
        // Awake for this step, so that needsCollision lets its pairs through; if it stays put, the
        // next sync puts it to sleep.
        obj->setActivationState(ACTIVE_TAG);
        impl_->world.updateSingleAabb(obj);
    }
    for (Rigidbody* rb : bodies_) {
        Transform& t = rb->transform();
        glm::vec3 p = t.position();
        glm::quat r = t.rotation();
        // writeBackBodies stores the simulated pose here, so a difference means that something
        // other than the simulation moved the object.
        if (p == rb->lastPosition_ && r == rb->lastRotation_) continue;
        rb->lastPosition_ = p;
        rb->lastRotation_ = r;
        btTransform pose = bt::pose(p, r);
        rb->body_->setWorldTransform(pose);
        // A dynamic body jumps without a trace of its old place. A kinematic one keeps its former
        // interpolation pose, because Bullet derives its velocity from the difference between the
        // two.
        if (!rb->kinematic_) rb->body_->setInterpolationWorldTransform(pose);
        rb->body_->activate(true);
        impl_->world.updateSingleAabb(rb->body_.get());
    }
}

void PhysicsWorld::writeBackBodies() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        // Kinematic bodies take their pose from the transform, and a sleeping body has not moved.
        if (rb->kinematic_ || !body->isActive()) continue;
        const btTransform& pose = body->getWorldTransform();
        Transform& t = rb->transform();
        t.setPosition(bt::vec(pose.getOrigin()));
        t.setRotation(bt::quat(pose.getRotation()));
        // Read back what the transform holds, so rounding never looks like a move next step.
        rb->lastPosition_ = t.position();
        rb->lastRotation_ = t.rotation();
    }
}

// Lists the trigger pairs that touch after the step, sorted and without duplicates. Pairs of two
// solid colliders are left out.
void PhysicsWorld::collectPairs() {
    auto& current = impl_->current;
    current.clear();
    btDispatcher& d = impl_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        bool touching = false;
        // A manifold may hold points that are merely near: a distance of 0.01 is a gap, while 0 or
        // less is a touch.
        for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0;
        if (!touching) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        Collider* a = colliderOf(oa);
        Collider* b = colliderOf(ob);
        if (!a || !b || (!a->isTrigger() && !b->isTrigger())) continue;
        Handle ha = a->handle(), hb = b->handle();
        // One fixed order within a pair lets the same overlap be recognised at the next step,
        // whichever side Bullet names first.
        if (hb.index < ha.index) std::swap(ha, hb);
        current.push_back({ha, hb});
    }
    // A pair can come from more than one manifold; sorting brings its copies together for unique.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
}

// The order counts: moved transforms have to be in before the simulation, and results have to be
// written back before callbacks read them.
void PhysicsWorld::physicsStep(double dt) {
    unloading_ = false;
    syncFromTransforms();
    // Zero substeps makes Bullet take one step of exactly dt, without splitting or interpolating.
    impl_->world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    writeBackBodies();
    collectPairs();

    auto& prev = impl_->previous;
    auto& cur = impl_->current;
    auto& events = impl_->events;
    events.clear();
    // Merges the two sorted lists. With pairs P, Q before and Q, R now, P becomes an exit, Q a
    // stay and R an enter.
    size_t i = 0, j = 0;
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && prev[i] < cur[j])) {
            events.push_back({prev[i++], EventKind::Exit});
        } else if (i == prev.size() || cur[j] < prev[i]) {
            events.push_back({cur[j++], EventKind::Enter});
        } else {
            events.push_back({cur[j++], EventKind::Stay});
            ++i;
        }
    }
    // Swapped before delivery, so that a collider leaving during a callback finds this step's
    // pairs in previous.
    prev.swap(cur);
    deliverEvents();
}

namespace {
void deliver(EventKind kind, Collider& self, Collider& other) {
    // Taken while both references still hold; after a callback the handles tell whether a side is
    // gone.
    Handle selfHandle = self.handle(), otherHandle = other.handle();
    Object& o = self.object();
    // Callbacks may add or destroy components: walk by index and re-check both sides each time.
    for (size_t k = 0; k < o.components().size(); ++k) {
        auto* b = dynamic_cast<Behaviour*>(o.components()[k]);
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!resolveComponent(selfHandle) || !resolveComponent(otherHandle)) return;
        switch (kind) {
            case EventKind::Enter: b->onTriggerEnter(other); break;
            case EventKind::Stay: b->onTriggerStay(other); break;
            case EventKind::Exit: b->onTriggerExit(other); break;
        }
    }
}

// Tells the first side about the second and then the reverse. A side destroyed in between ends the
// delivery, so the other may go without its call.
void deliverBoth(EventKind kind, const Pair& p) {
    auto* a = static_cast<Collider*>(resolveComponent(p.a));
    auto* b = static_cast<Collider*>(resolveComponent(p.b));
    if (!a || !b) return;
    deliver(kind, *a, *b);
    a = static_cast<Collider*>(resolveComponent(p.a));
    b = static_cast<Collider*>(resolveComponent(p.b));
    if (a && b) deliver(kind, *b, *a);
}
}  // namespace

// Sends the events of the step in pair order. The position lives in Impl because a callback may
// detach a collider, and sendExitsOf then has to deal with the events still waiting.
void PhysicsWorld::deliverEvents() {
    auto& events = impl_->events;
    for (impl_->delivering = 0; impl_->delivering < events.size(); ++impl_->delivering) {
        Event& e = events[impl_->delivering];
        if (e.done) continue;
        // Set before the callbacks: if an enter callback removes its collider, sendExitsOf skips
        // this event and sends the exit from previous.
        e.done = true;
        if (unloading_) continue;
        auto* a = static_cast<Collider*>(resolveComponent(e.pair.a));
        auto* b = static_cast<Collider*>(resolveComponent(e.pair.b));
        // A side that left the world meanwhile has had its exit already.
        if (!a || !b || (e.kind != EventKind::Exit && (!a->registered() || !b->registered()))) continue;
        deliverBoth(e.kind, e.pair);
    }
    events.clear();
    // Together with the empty list this tells sendExitsOf that nothing is waiting between steps.
    impl_->delivering = 0;
}

// Ends the overlaps of a collider that leaves the world, whether in the middle of delivery or
// between steps. A waiting stay is dropped and its exit comes from the second loop.
void PhysicsWorld::sendExitsOf(Collider& c) {
    Handle h = c.handle();
    auto& events = impl_->events;
    auto& prev = impl_->previous;
    // Events of this step still waiting: exits go out now, an enter not yet sent needs no exit.
    for (size_t k = impl_->delivering; k < events.size(); ++k) {
        Event& e = events[k];
        if (e.done || !e.pair.has(h)) continue;
        e.done = true;
        // The swap has already put this pair into previous, and the loop below would send an exit
        // for an enter nobody saw.
        if (e.kind == EventKind::Enter) std::erase(prev, e.pair);
        // Pairs that ended in this step are no longer in previous, so their exit has to go out
        // here.
        if (e.kind == EventKind::Exit && !unloading_) deliverBoth(EventKind::Exit, e.pair);
    }
    // Searches from the start after each callback, since the callback may have changed the list.
    for (;;) {
        auto it = std::find_if(prev.begin(), prev.end(), [&](const Pair& p) { return p.has(h); });
        if (it == prev.end()) break;
        Pair p = *it;
        // Erased before the callbacks, so a nested call for either collider does not send this
        // exit again.
        prev.erase(it);
        if (!unloading_) deliverBoth(EventKind::Exit, p);
    }
}

// Silences trigger callbacks until the next physicsStep clears the flag; pairs of leaving
// colliders are still removed.
void PhysicsWorld::sceneUnloading() { unloading_ = true; }

}  // namespace eng
