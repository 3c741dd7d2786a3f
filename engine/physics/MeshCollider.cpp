/*
 * Holds a triangle list and turns it into a Bullet mesh shape for collision and into world-space
 * triangles for navigation. Bullet reads the vertex and index arrays in place, so their lifetime
 * is tied to that of the shape, and a new mesh means a new shape.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"

namespace eng {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
    // The shape refers to the arrays, which go before the base class does.
    leaveWorld();
}

void MeshCollider::setMesh(std::vector<glm::vec3> vertices, std::vector<int> indices) {
    bool valid = indices.size() % 3 == 0;
    // An index equal to the vertex count is already out of range.
    for (int i : indices) valid = valid && i >= 0 && i < static_cast<int>(vertices.size());
    if (!valid) {
        Log::error("mesh collider on '" + object().name() +
                   "' got indices that are not whole triangles of its vertices; the mesh is left empty");
        vertices.clear();
        indices.clear();
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // The old shape refers to the replaced arrays, so it has to be rebuilt before the next step.
    shapeChanged();
}

btCollisionShape* MeshCollider::createShape() {
    // An empty mesh still needs a shape, because attach uses the result at once.
    if (indices_.empty()) return new btEmptyShape();
    btIndexedMesh mesh;
    mesh.m_numTriangles = static_cast<int>(indices_.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices_.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = static_cast<int>(vertices_.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices_.data());
    mesh.m_vertexStride = sizeof(glm::vec3);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    // detach has already freed the shape that used the former arrays_, so replacing them here
    // leaves nothing pointing at them.
    arrays_ = std::make_unique<btTriangleIndexVertexArray>();
    arrays_->addIndexedMesh(mesh, PHY_INTEGER);
    return new btBvhTriangleMeshShape(arrays_.get(), true);
}

void MeshCollider::appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    glm::mat4 m = transform().localToWorld();
    int base = static_cast<int>(vertices.size());
    for (const glm::vec3& v : vertices_) vertices.push_back(glm::vec3(m * glm::vec4(v, 1)));
    // Indices are shifted by the vertices already in the list, so several colliders can append to
    // the same one.
    for (int i : indices_) indices.push_back(base + i);
}

}  // namespace eng
