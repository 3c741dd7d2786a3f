#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// An upright capsule (along local Y): `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setRadius(float r);
    void setHeight(float h);
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* createShape() override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
};

}  // namespace eng
