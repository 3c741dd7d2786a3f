/*
 * Decides when a collision shape joins or leaves the physics world. Changes of enabled state,
 * activity and removal end in refresh, which compares what is wanted with world_ and attaches or
 * detaches on a difference. A new shape or trigger role detaches first, so that refresh finds the
 * collider outside and attaches it afresh.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
    // Normally gone from the world at onRemoved; the engine's teardown frees without callbacks.
    if (world_) world_->forget(*this);
}

void Collider::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refresh();
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (PhysicsWorld* w = world_) {
        // Overlaps held in the old role end here, so their exits are sent.
        w->detach(*this, true);
        refresh();
    }
}

void Collider::setCenter(const glm::vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (PhysicsWorld* w = world_) {
        // No exits go out: the pairs are forgotten, and an overlap that still holds is reported as
        // a new enter at the next step.
        w->detach(*this, false);
        refresh();
    }
}

void Collider::leaveWorld() {
    // A standalone object in the world points at the shape, so it leaves before the shape is
    // freed.
    if (world_) world_->forget(*this);
    shape_.reset();
}

void Collider::onActivityChanged(bool) { refresh(); }

void Collider::onRemoved() {
    // Nothing sets this back, so refresh cannot bring a removed collider into the world again.
    removed_ = true;
    refresh();
}

void Collider::refresh() {
    bool wanted = enabled_ && !removed_ && object().activeInHierarchy();
    if (wanted && !world_) {
        PhysicsWorld* w = engine().system<PhysicsWorld>();
        if (!w) {
            Log::error("collider on '" + object().name() + "' has no physics world to join; create a PhysicsWorld");
            return;
        }
        w->attach(*this);
    } else if (!wanted && world_) {
        world_->detach(*this, true);
    }
}

void Collider::appendBox(const glm::vec3& centre, const glm::vec3& half, std::vector<glm::vec3>& vertices,
                         std::vector<int>& indices) const {
    glm::mat4 m = transform().localToWorld();
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
        // The face table relies on this numbering.
        glm::vec3 corner = centre + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        vertices.push_back(glm::vec3(m * glm::vec4(corner, 1)));
    }
    // Counter-clockwise seen from outside: Recast takes the top faces as walkable.
    static constexpr int faces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                         {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    for (const auto& f : faces)
        for (int k : f) indices.push_back(base + k);
}

}  // namespace eng
