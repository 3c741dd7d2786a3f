/*
 * Checks the meshes that meshgen builds against facts worked out from their positions and indices:
 * counts, bounds, normals, uvs and the flat-face flag. The helpers at the top rebuild face normals
 * and edges from the index list, so a wrong winding or a gap shows even when the stored normals
 * look right. Many tests build a mesh, stop at isValid() if its arrays do not fit together, and
 * then hand it to the helpers, which index without bounds checks. The tests share no state.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

using namespace eng::render;

namespace {

// The cross product is left unnormalised: its length is twice the triangle's area, so it is zero
// when corners coincide, and its direction follows the winding. Corners (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1).
glm::vec3 faceNormal(const Mesh& m, size_t t) {
    const glm::vec3& a = m.positions[m.indices[t * 3]];
    const glm::vec3& b = m.positions[m.indices[t * 3 + 1]];
    const glm::vec3& c = m.positions[m.indices[t * 3 + 2]];
    return glm::cross(b - a, c - a);
}

glm::vec3 centroid(const Mesh& m, size_t t) {
    return (m.positions[m.indices[t * 3]] + m.positions[m.indices[t * 3 + 1]] + m.positions[m.indices[t * 3 + 2]]) /
           3.0f;
}

// Every edge (by position) is used exactly twice, once in each direction: closed and consistently wound.
bool isClosed(const Mesh& m) {
    using Key = std::tuple<long, long, long>;
    // Rounding to a grid of 1e-4 makes vertices at one place equal even when they are stored
    // several times with different normals or uvs, as at a box's edges. 0.5 becomes 5000, and so
    // does 0.50001. Comparing indices instead would report such edges as open.
    auto key = [](const glm::vec3& p) {
        return Key{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t t = 0; t < m.triangleCount(); ++t)
        for (int e = 0; e < 3; ++e) {
            Key a = key(m.positions[m.indices[t * 3 + e]]);
            Key b = key(m.positions[m.indices[t * 3 + (e + 1) % 3]]);
            ++edges[{a, b}];
        }
    // A border edge has no partner in the other direction, and a triangle wound the wrong way
    // repeats a direction its neighbour already used, raising that count to 2. A mesh without
    // triangles leaves the map empty and returns true, so emptiness has to be checked separately.
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

void expectUnitNormals(const Mesh& m) {
    for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

// Convex shapes around the origin: every triangle's front and its vertex normals point outward.
void expectOutward(const Mesh& m) {
    for (size_t t = 0; t < m.triangleCount(); ++t) {
        glm::vec3 n = faceNormal(m, t);
        // A triangle without area has no direction, and the two dot products below would then be
        // zero.
        EXPECT_GT(glm::length(n), 0.0f);
        // With the origin inside a convex shape, the centroid itself serves as the outward
        // direction. An off-centre or hollowed shape could fail here although it is wound
        // correctly.
        EXPECT_GT(glm::dot(n, centroid(m, t)), 0.0f) << "triangle " << t;
        // Smooth vertex normals may lean away from the face, but by less than 90 degrees.
        for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(m.normals[m.indices[t * 3 + k]], n), 0.0f) << "triangle " << t;
    }
}

}  // namespace

TEST(Mesh, BoxHas24Vertices12TrianglesAndIsClosedWithOutwardNormals) {
    Mesh m = meshgen::box();
    // ASSERT rather than EXPECT: the helpers below look up positions and normals by index, so
    // going on with an invalid mesh could read outside the arrays.
    ASSERT_TRUE(m.isValid());
    // Six faces of four vertices: a corner is stored three times because its three faces need
    // different normals.
    EXPECT_EQ(m.vertexCount(), 24u);
    EXPECT_EQ(m.triangleCount(), 12u);
    expectUnitNormals(m);
    expectOutward(m);
    EXPECT_TRUE(isClosed(m));
    // Each face's normal is axis-aligned and matches its vertices' side.
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const glm::vec3& n = m.normals[i];
        // The dot product is the distance of the vertex's face from the origin: (0.5, -0.5, 0.5)
        // with normal (0, 0, 1) gives 0.5.
        EXPECT_FLOAT_EQ(glm::dot(m.positions[i], n), 0.5f);
    }
    EXPECT_EQ(m.bounds.min, glm::vec3(-0.5f));
    EXPECT_EQ(m.bounds.max, glm::vec3(0.5f));
}

TEST(Mesh, BoxTakesASize) {
    Mesh m = meshgen::box({2, 4, 6});
    // The argument is the full extent, centred on the origin, so {2, 4, 6} reaches half of that on
    // the positive side.
    EXPECT_EQ(m.bounds.max, glm::vec3(1, 2, 3));
    expectOutward(m);
    EXPECT_TRUE(isClosed(m));
}

TEST(Mesh, SphereIsClosedWithRadialUnitNormals) {
    Mesh m = meshgen::sphere(0.5f, 24, 16);
    ASSERT_TRUE(m.isValid());
    // 24 segments and 16 rings need one more column and row of vertices, as the first column is
    // repeated where the sphere wraps. isClosed() still passes because it compares positions.
    EXPECT_EQ(m.vertexCount(), 25u * 17u);
    EXPECT_EQ(m.triangleCount(), 24u * 16u * 2u - 2u * 24u);  // one triangle per pole cell
    expectUnitNormals(m);
    expectOutward(m);
    EXPECT_TRUE(isClosed(m));
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        EXPECT_NEAR(glm::length(m.positions[i]), 0.5f, 1e-5f);
        // At radius 0.5, doubling a position gives the unit vector pointing out from the centre.
        EXPECT_NEAR(glm::distance(m.normals[i], m.positions[i] * 2.0f), 0.0f, 1e-4f);
    }
}

TEST(Mesh, CapsuleIsTwoHighAndClosed) {
    Mesh m = meshgen::capsule();
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.vertexCount(), 25u * 14u);
    expectUnitNormals(m);
    expectOutward(m);
    EXPECT_TRUE(isClosed(m));
    EXPECT_NEAR(m.bounds.min.y, -1.0f, 1e-5f);
    EXPECT_NEAR(m.bounds.max.y, 1.0f, 1e-5f);
    EXPECT_NEAR(m.bounds.max.x, 0.5f, 1e-3f);
}

TEST(Mesh, CylinderHasFlatCapsAndIsClosed) {
    Mesh m = meshgen::cylinder();
    ASSERT_TRUE(m.isValid());
    // Two side rings of 25 and 25 vertices for each cap. The rim is stored for both because the
    // side's normals point outward and the caps' along the axis.
    EXPECT_EQ(m.vertexCount(), 2u * 25u + 2u * 25u);
    EXPECT_EQ(m.triangleCount(), 24u * 2u + 2u * 24u);
    expectUnitNormals(m);
    expectOutward(m);
    EXPECT_TRUE(isClosed(m));
    EXPECT_NEAR(m.bounds.min.y, -1.0f, 1e-5f);
    EXPECT_NEAR(m.bounds.max.y, 1.0f, 1e-5f);
}

TEST(Mesh, CoarseLevelsOfRoundPrimitivesAreClosedSameSizedAndEachSmaller) {
    for (PrimitiveType t : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        Mesh full = meshgen::primitive(t);
        // Carried from level to level, so level 1 must have fewer triangles than the full mesh and
        // level 2 fewer than level 1.
        size_t previous = full.triangleCount();
        for (int level = 1; level <= 2; ++level) {
            SCOPED_TRACE(testing::Message() << "primitive " << int(t) << " level " << level);
            Mesh m = meshgen::coarsePrimitive(t, level);
            ASSERT_TRUE(m.isValid());
            EXPECT_LT(m.triangleCount(), previous);
            previous = m.triangleCount();
            expectUnitNormals(m);
            expectOutward(m);
            EXPECT_TRUE(isClosed(m));
            // Equal bounds let a coarse mesh stand in for the full one without the object changing
            // size.
            EXPECT_NEAR(glm::distance(m.bounds.min, full.bounds.min), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::distance(m.bounds.max, full.bounds.max), 0.0f, 1e-3f);
        }
    }
    // An empty mesh is the answer for a shape that has no coarse level.
    EXPECT_TRUE(meshgen::coarsePrimitive(PrimitiveType::Box, 2).indices.empty());
}

TEST(Mesh, PlaneIsTenByTenFacingUp) {
    Mesh m = meshgen::plane();
    ASSERT_TRUE(m.isValid());
    // A grid of 10 by 10 cells: 11 * 11 = 121 vertices and 10 * 10 * 2 = 200 triangles.
    EXPECT_EQ(m.vertexCount(), 121u);
    EXPECT_EQ(m.triangleCount(), 200u);
    for (const glm::vec3& n : m.normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    for (size_t t = 0; t < m.triangleCount(); ++t) EXPECT_GT(faceNormal(m, t).y, 0.0f);
    EXPECT_NEAR(m.bounds.min.x, -5.0f, 1e-5f);
    EXPECT_NEAR(m.bounds.max.z, 5.0f, 1e-5f);
}

TEST(Mesh, QuadFacesMinusZ) {
    Mesh m = meshgen::quad();
    ASSERT_TRUE(m.isValid());
    EXPECT_EQ(m.vertexCount(), 4u);
    EXPECT_EQ(m.triangleCount(), 2u);
    for (size_t t = 0; t < 2; ++t) EXPECT_LT(faceNormal(m, t).z, 0.0f);
    for (const glm::vec3& n : m.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(Mesh, UvsStayInTheUnitSquare) {
    for (PrimitiveType t : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                            PrimitiveType::Plane, PrimitiveType::Quad}) {
        Mesh m = meshgen::primitive(t);
        for (const glm::vec2& uv : m.uvs) {
            EXPECT_GE(uv.x, -1e-5f);
            EXPECT_LE(uv.x, 1 + 1e-5f);
            EXPECT_GE(uv.y, -1e-5f);
            EXPECT_LE(uv.y, 1 + 1e-5f);
        }
    }
}

TEST(Mesh, RecalculateNormalsSmoothsAQuad) {
    Mesh m = meshgen::quad();
    m.normals.clear();
    m.recalculateNormals();
    ASSERT_TRUE(m.isValid());
    // Both triangles lie in one plane, so the expected normal is the same however the faces at a
    // shared vertex are weighted.
    for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
}

TEST(Mesh, InvalidMeshIsReported) {
    Mesh m = meshgen::box();
    // Valid indices for the 24 vertices are 0 to 23. Three are pushed so that the list still holds
    // whole triangles and only the range is wrong.
    m.indices.push_back(99);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_FALSE(m.isValid());
}

TEST(Mesh, OnlyFacetedShapesHaveFlatFaces) {
    struct Case {
        PrimitiveType type;
        bool flat;
    } cases[] = {{PrimitiveType::Box, true},     {PrimitiveType::Plane, true},    {PrimitiveType::Quad, true},
                 {PrimitiveType::Sphere, false}, {PrimitiveType::Capsule, false}, {PrimitiveType::Cylinder, false}};
    for (const Case& c : cases) EXPECT_EQ(meshgen::primitive(c.type).flatFaces, c.flat) << "primitive " << int(c.type);
    Mesh bent = meshgen::quad();
    bent.normals[2] = glm::normalize(glm::vec3(0, 1, -1));
    // flatFaces is a stored flag, so editing a normal does not change it until this call. One
    // normal tilted 45 degrees off its face is enough to clear it.
    bent.recalculateFlatFaces();
    EXPECT_FALSE(bent.flatFaces);
}

// The rounded kit: closed, wound outward, the size of the shape it rounds, with no vertex left at
// a sharp corner, and its coarse levels (for far draws) the same size with fewer triangles.
TEST(Mesh, RoundedShapesAreClosedOutwardTheirShapesSizeAndCutAtTheCorners) {
    struct Case {
        const char* name;
        Mesh mesh;
        glm::vec3 size;
        glm::vec3 corner;  // a sharp corner of the unrounded shape
    } cases[] = {
        {"rounded box", meshgen::primitive(PrimitiveType::RoundedBox), {1, 1, 1}, {0.5f, 0.5f, 0.5f}},
        {"thin rounded box", meshgen::roundedBox({2, 0.3f, 1}, 0.1f, 3), {2, 0.3f, 1}, {1, 0.15f, 0.5f}},
        {"rounded cylinder", meshgen::primitive(PrimitiveType::RoundedCylinder), {1, 2, 1}, {0.5f, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        ASSERT_TRUE(m.isValid());
        EXPECT_TRUE(isClosed(m));
        expectUnitNormals(m);
        expectOutward(m);
        EXPECT_FALSE(m.flatFaces);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.bounds.max[k] - m.bounds.min[k], c.size[k], 1e-4f);
        // Starts above any distance that can occur here, then shrinks to that of the vertex
        // nearest the sharp corner; a value near zero means the corner was never cut.
        float nearest = 1e9f;
        for (const glm::vec3& p : m.positions) nearest = std::min(nearest, glm::distance(p, c.corner));
        EXPECT_GT(nearest, 0.01f) << "a sharp corner is left";
    }
    for (PrimitiveType t : {PrimitiveType::RoundedBox, PrimitiveType::RoundedCylinder}) {
        const Mesh full = meshgen::primitive(t);
        for (int level = 1; level <= 2; ++level) {
            const Mesh coarse = meshgen::coarsePrimitive(t, level);
            EXPECT_TRUE(isClosed(coarse)) << "level " << level;
            EXPECT_LT(coarse.triangleCount(), full.triangleCount()) << "level " << level;
            EXPECT_NEAR(coarse.bounds.max.y, full.bounds.max.y, 1e-4f) << "level " << level;
        }
    }
}

TEST(Mesh, LatheAndExtrudeMakeClosedSolidsFromAProfileAndAnOutline) {
    // A vase-like lathe: bottom centre out, up, in to the top centre.
    const Mesh vase = meshgen::lathe({{0, -1}, {0.4f, -1}, {0.5f, -0.5f}, {0.3f, 0.5f}, {0.35f, 1}, {0, 1}}, 16);
    ASSERT_TRUE(vase.isValid());
    EXPECT_TRUE(isClosed(vase));
    EXPECT_NEAR(vase.bounds.max.x, 0.5f, 1e-4f);
    EXPECT_NEAR(vase.bounds.min.y, -1.0f, 1e-4f);
    expectUnitNormals(vase);
    // A hexagonal prism: two caps of four triangles and six sides of two, all flat.
    std::vector<glm::vec2> hexagon;
    // Six steps of 60 degrees around a circle of radius 0.5.
    for (int i = 0; i < 6; ++i)
        hexagon.push_back({0.5f * std::cos(float(i) * 1.0471976f), 0.5f * std::sin(float(i) * 1.0471976f)});
    const Mesh prism = meshgen::extrude(hexagon, 0.2f);
    ASSERT_TRUE(prism.isValid());
    EXPECT_TRUE(isClosed(prism));
    expectOutward(prism);
    EXPECT_TRUE(prism.flatFaces);
    // A six-sided cap splits into 6 - 2 = 4 triangles, so the total is 8 + 12 = 20.
    EXPECT_EQ(prism.triangleCount(), 2u * 4u + 6u * 2u);
    EXPECT_NEAR(prism.bounds.max.z - prism.bounds.min.z, 0.2f, 1e-5f);
    // Too little to build from: nothing.
    EXPECT_TRUE(meshgen::lathe({{0, 0}}).indices.empty());
    // Two points enclose no area, so there is no cap to extrude.
    EXPECT_TRUE(meshgen::extrude({{0, 0}, {1, 0}}, 1).indices.empty());
}
