#pragma once
#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace eng {

// A static triangle mesh (floors, terrain, walls). On a moving body it is treated as static.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    // Local vertices and three indices per triangle; a bad index empties the mesh with an error.
    void setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

protected:
    btCollisionShape* createShape() override;

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> arrays_;
};

}  // namespace eng
