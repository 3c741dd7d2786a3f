/*
 * Keeps a box's edges at 0.001 or more and builds its Bullet shape and triangles.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletConvert.h"

namespace eng {

void BoxCollider::setSize(const glm::vec3& s) {
    size_ = glm::max(s, glm::vec3(0.001f));
    shapeChanged();
}

// Bullet takes half extents: an edge of 1 becomes 0.5.
btCollisionShape* BoxCollider::createShape() { return new btBoxShape(bt::vec(size_ * 0.5f)); }

void BoxCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    appendBox(center(), size_ * 0.5f, vertices, indices);
}

}  // namespace eng
