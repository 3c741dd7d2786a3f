/*
 * Clamps a capsule's dimensions and builds its Bullet shape, with a box for its triangles.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/BulletConvert.h"

namespace eng {

void CapsuleCollider::setRadius(float r) {
    radius_ = std::max(r, 0.001f);
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = std::max(h, 0.002f);
    shapeChanged();
}

// Radius 0.5 and height 2 leave 1 straight; a height under twice the radius leaves 0, a sphere.
btCollisionShape* CapsuleCollider::createShape() {
    // Bullet's height is the straight part between the caps.
    return new btCapsuleShape(radius_, std::max(0.0f, height_ - 2 * radius_));
}

void CapsuleCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    appendBox(center(), glm::vec3(radius_, std::max(radius_, height_ * 0.5f), radius_), vertices, indices);
}

}  // namespace eng
