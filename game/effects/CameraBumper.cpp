/*
 * Finds what stands behind the target and moves the follow camera's goal there. UpdatePosition()
 * asks obstacle(), which leaves a hit in hitPoint and hitObject; after a miss both keep their old
 * values.
 */
#include "game/effects/CameraBumper.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

void CameraBumper::ignore(eng::Object* o) {
    if (o && std::find(Ignores.begin(), Ignores.end(), eng::Ref<eng::Object>(o)) == Ignores.end()) Ignores.push_back(o);
}

void CameraBumper::unignore(eng::Object* o) { std::erase(Ignores, eng::Ref<eng::Object>(o)); }

bool CameraBumper::obstacle(eng::Object& target, eng::Object& camera) {
    // The trigger-volume mode has no rule for where its obstacle lies; only the ray finds one.
    if (collisionType != CollisionType::Raycast) return false;
    eng::PhysicsWorld* physics = target.engine().system<eng::PhysicsWorld>();
    if (!physics) return false;
    const eng::Transform& t = target.transform();
    // The 1 makes the offset a point, so the target's position applies to it as well as its
    // rotation.
    glm::vec3 origin = glm::vec3(t.localToWorld() * glm::vec4(offset, 1));
    std::vector<const eng::Object*> skip{&target, &camera};
    for (const auto& r : Ignores)
        if (r) skip.push_back(r.get());
    eng::RaycastHit hit;
    if (!physics->raycast(origin, -t.forward(), distanceCheck, &hit, skip)) return false;
    hitPoint = hit.point;
    hitObject = &hit.collider->object();
    return true;
}

glm::vec3 CameraBumper::UpdatePosition(eng::Object& target, eng::Object& camera, const glm::vec3& wanted, float t) {
    if (!obstacle(target, camera)) return wanted;
    // Only the height is blended: with hitPoint.y 1, newCameraHeight 0.5, wanted.y 3 and t 0.5, y
    // is 1.5 + 1.5 * 0.5 = 2.25.
    float a = hitPoint.y + newCameraHeight;
    return {hitPoint.x, a + (wanted.y - a) * std::clamp(t, 0.f, 1.f), hitPoint.z};
}
