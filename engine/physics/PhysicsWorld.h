#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

namespace eng {

class BodyAction;
class Collider;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
};

// The physics world: one Bullet world stepped in the engine's fixed step. Each step: colliders and
// kinematic bodies follow their transforms, Bullet simulates, dynamic bodies write their pose back,
// then trigger enter / stay / exit go to the behaviours of both objects. A trigger pair counts when
// at least one side is a trigger and at least one side moves with a Rigidbody.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);  // adds itself to the engine's systems (system<PhysicsWorld>())
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& g);

    // Closest hit along the ray within maxDistance on the masked layers. Triggers are skipped unless
    // asked for; colliders of `ignore` (and of the body it moves with) are skipped.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                 uint32_t layerMask = Layers::defaultRaycastLayers, bool hitTriggers = false,
                 const Object* ignore = nullptr) const;
    // The same, skipping the colliders of every object of `ignore` and of their children.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                 std::span<const Object* const> ignore, uint32_t layerMask = Layers::defaultRaycastLayers,
                 bool hitTriggers = false) const;

    // Every collider taking part right now (standalone and in bodies).
    const std::vector<Collider*>& colliders() const { return colliders_; }
    size_t bodyCount() const { return bodies_.size(); }
    size_t triggerPairCount() const;

    void physicsStep(double dt);  // the engine's physics phase calls it once per fixed step
    void sceneUnloading();

    // Component side.
    void attach(Collider& c);
    void detach(Collider& c, bool sendExits);
    void attach(Rigidbody& rb);
    void detach(Rigidbody& rb);
    void rebuildBody(Rigidbody& rb);  // after the body's colliders or settings changed
    // Drops a component's Bullet objects without callbacks or rebuilds (engine teardown).
    void forget(Collider& c);
    void forget(Rigidbody& rb);
    void attach(BodyAction& action);
    void detach(BodyAction& action);  // drops it from the world

private:
    friend struct PhysicsInternals;
    bool castRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit* hit,
                 uint32_t layerMask, bool hitTriggers, std::span<const Object* const> ignore, bool withChildren) const;
    struct Impl;
    void placeStandalone(Collider& c);
    void syncFromTransforms();
    void writeBackBodies();
    void collectPairs();
    void deliverEvents();
    void sendExitsOf(Collider& c);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<BodyAction*> actions_;
    bool unloading_ = false;
};

}  // namespace eng
