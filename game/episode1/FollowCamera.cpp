/*
 * Each late update finds the longest clear reach, eases `reach_` toward it and places the camera
 * there. onStarted takes the clear reach without easing, so the camera does not begin behind a
 * wall.
 */
#include "game/episode1/FollowCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

void FollowCamera::describe(eng::ClassInfo& c) { c.name = "FollowCamera"; }

glm::vec3 FollowCamera::at(float reach) const {
    // Coming in keeps the height: from above the walls it looks down past them rather than into them.
    return {offset.x * reach, offset.y, offset.z * reach};
}

float FollowCamera::clearReach(const eng::Object& mother) const {
    eng::PhysicsWorld* world = engine().system<eng::PhysicsWorld>();
    if (!world || steps < 1) return 1;
    const eng::Transform& t = mother.transform();
    glm::vec3 from = t.transformPoint(pivot);
    // The longest reach is tried first: with 10 steps and walls blocking 1.0 and 0.9, the result
    // is 0.8.
    for (int i = steps; i > 0; --i) {
        float reach = static_cast<float>(i) / static_cast<float>(steps);
        glm::vec3 line = t.transformPoint(at(reach)) - from;
        float length = glm::length(line);
        // A line this short has no usable direction to divide out, so it counts as clear.
        if (length < 1e-4f) return reach;
        // Triggers and her own body are no walls; the son is only a trigger.
        if (!world->raycast(from, line / length, length + margin, nullptr, eng::Layers::defaultRaycastLayers, false,
                            &mother))
            return reach;
    }
    return 0;
}

void FollowCamera::place() {
    eng::Transform& t = transform();
    // Position comes before lookAt, which turns from where the camera now stands.
    t.setLocalPosition(at(reach_));
    if (const eng::Object* mother = object().parent()) t.lookAt(mother->transform().transformPoint(lookAt));
}

void FollowCamera::onStarted() {
    if (const eng::Object* mother = object().parent()) reach_ = clearReach(*mother);
    place();
}

void FollowCamera::onLateUpdate() {
    const eng::Object* mother = object().parent();
    if (!mother) return;
    float want = clearReach(*mother);
    float rate = want < reach_ ? pullIn : easeOut;
    // The exponential makes the easing independent of frame rate: at 2.5 per second, a 0.1 s frame
    // closes about 22% of the gap.
    float k = 1 - std::exp(-rate * static_cast<float>(engine().time().deltaTime));
    reach_ += (want - reach_) * k;
    place();
}
