/*
 * Declares a collider defined by one radius, which supplies its own Bullet shape and triangles;
 * change the radius through setRadius() so the shape follows.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* createShape() override;

private:
    float radius_ = 0.5f;
};

}  // namespace eng
