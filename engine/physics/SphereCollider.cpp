/*
 * A sphere collider that simulates as a true Bullet sphere but contributes box triangles, built
 * from its radius, when geometry is collected.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/BulletConvert.h"

namespace eng {

void SphereCollider::setRadius(float r) {
    // The floor keeps the sphere from collapsing to nothing: zero or a negative radius becomes
    // 0.001.
    radius_ = std::max(r, 0.001f);
    shapeChanged();
}

btCollisionShape* SphereCollider::createShape() { return new btSphereShape(radius_); }

void SphereCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    appendBox(center(), glm::vec3(radius_), vertices, indices);
}

}  // namespace eng
