#pragma once
#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::render {

// Axis-aligned box plus the radius of the sphere around its centre (for frustum tests).
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    float radius() const { return glm::length(extents()); }
};

// Triangle mesh on the CPU: positions, normals, uvs (one per vertex) and triangle indices.
// Winding: the standard cross product (b - a) x (c - a) of a triangle points to its front side.
// UV (0,0) is the bottom-left of an image.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
    Bounds bounds;
    // Every triangle's three vertex normals are equal (a box, a plane), so lighting per vertex is
    // exact at any size. Kept up to date with the bounds by RenderResources.
    bool flatFaces = false;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Attribute arrays of equal length, indices a multiple of 3 and in range.
    bool isValid() const;
    void recalculateBounds();
    void recalculateFlatFaces();
    // Smooth normals from the triangles (area-weighted), for meshes built without them.
    void recalculateNormals();
};

// The built-in shapes, the same as the common engine's primitives: a 1x1x1 box, a sphere of
// diameter 1, a capsule and a cylinder of height 2 and diameter 1 along Y, a 10x10 plane facing +Y
// (10x10 cells), and a 1x1 quad in XY facing -Z; and the rounded kit: a 1x1x1 box with bevelled
// edges and a cylinder of the built-in one's size with rounded rims. All centred on the origin.
enum class PrimitiveType : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad, RoundedBox, RoundedCylinder };
inline constexpr size_t kPrimitiveCount = 8;

namespace meshgen {
Mesh box(glm::vec3 size = glm::vec3(1.0f));
Mesh sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
Mesh capsule(float radius = 0.5f, float height = 2.0f, int slices = 24, int capStacks = 6);
Mesh cylinder(float radius = 0.5f, float height = 2.0f, int slices = 24);
Mesh plane(float size = 10.0f, int cells = 10);
Mesh quad(float size = 1.0f);
// A box whose edges and corners are rounded with `radius`, each rounding in `segments` steps.
Mesh roundedBox(glm::vec3 size = glm::vec3(1.0f), float radius = 0.08f, int segments = 2);
// A solid of revolution about Y: `profile` runs (radius, y) from the bottom centre to the top
// centre; normals are smooth along it, so round it where it should look round.
Mesh lathe(const std::vector<glm::vec2>& profile, int slices = 24);
// A cylinder whose rims are rounded with `rimRadius`.
Mesh roundedCylinder(float radius = 0.5f, float height = 2.0f, float rimRadius = 0.1f, int slices = 24,
                     int rimSegments = 3);
// A prism: the convex `outline` (counter-clockwise in XY seen from +Z) pushed `depth` along Z,
// centred on z = 0, with flat caps and sides.
Mesh extrude(const std::vector<glm::vec2>& outline, float depth);
Mesh primitive(PrimitiveType type);
// The sphere, capsule and cylinder with fewer triangles, for far draws: level 1 has about a quarter
// of them, level 2 (draws a dozen pixels across, where eight sides still look round) about a
// ninth of the sphere's and capsule's. The flat shapes have none (an empty mesh).
Mesh coarsePrimitive(PrimitiveType type, int level = 1);
}  // namespace meshgen

}  // namespace eng::render
