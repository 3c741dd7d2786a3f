#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box collider: `size` is the full edge length in local units.
class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& s);
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* createShape() override;

private:
    glm::vec3 size_{1};
};

}  // namespace eng
