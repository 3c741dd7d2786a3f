/*
 * Builds triangle meshes in code and derives their bounds, normals and flat-face flag. Each
 * generator appends vertices through addVertex, which keeps positions, normals and uvs parallel,
 * and triangles through addTriangle, which settles the winding from an outward direction. Curved
 * shapes go through addGrid, with a function from uv to surface point, or through lathe, which
 * spins a profile about the y axis. A generator ends with finish, because the bounds and the flag
 * are computed from the completed arrays.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng::render {

// The arrays must be of equal length, the indices come in threes and each point at an existing
// vertex. An empty mesh passes.
bool Mesh::isValid() const {
    size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real point, not from zero, or a mesh lying away from the origin would get a
    // box stretched to include it.
    bounds.min = bounds.max = positions[0];
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

void Mesh::recalculateFlatFaces() {
    // The validity check comes first because the loop indexes normals unchecked. Normals are
    // compared exactly, so corners that differ by mere rounding count as smooth. A valid mesh
    // without triangles counts as flat.
    flatFaces = isValid();
    for (size_t i = 0; flatFaces && i + 2 < indices.size(); i += 3)
        flatFaces = normals[indices[i]] == normals[indices[i + 1]] && normals[indices[i]] == normals[indices[i + 2]];
}

// Vertices shared between triangles come out smooth, while duplicated ones keep a hard edge.
// Indices must be in range. flatFaces isn't refreshed here, so call recalculateFlatFaces
// afterwards if it is needed.
void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Left unnormalised on purpose: its length is twice the triangle's area, so large
        // triangles weigh more in the sum.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose contributions cancel, gets straight up instead
        // of a division by zero.
        n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    }
}

namespace meshgen {
namespace {

uint32_t addVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

// Triangle a, b, c, flipped if needed so that its front faces along `outward`.
void addTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
    glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // With a at the origin, b = (0,1,0), c = (1,0,0) and outward +z, the cross product is
    // (0,0,-1), so b and c trade places. Only the sign of the dot product matters, so outward
    // needn't be a unit vector.
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A grid of (cols+1)x(rows+1) vertices from a surface function; quads become two triangles whose
// front faces along the surface normal. Degenerate triangles (at poles) are skipped.
template <class F>
void addGrid(Mesh& m, int cols, int rows, F surface) {
    // Indices are offset by the vertices already there, so a grid can be added to a mesh that has
    // other parts. The last column repeats the first one's place on a closed surface, which lets u
    // reach 1 at the seam instead of jumping back to 0.
    uint32_t base = uint32_t(m.positions.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            glm::vec2 uv(float(c) / float(cols), float(r) / float(rows));
            glm::vec3 p, n;
            surface(uv, p, n);
            addVertex(m, p, n, uv);
        }
    auto at = [&](int c, int r) { return base + uint32_t(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            uint32_t a = at(c, r), b = at(c + 1, r), d = at(c, r + 1), e = at(c + 1, r + 1);
            // The sum of the four corner normals stands for the cell's outward side; it is used
            // only for its sign.
            glm::vec3 avg = m.normals[a] + m.normals[b] + m.normals[d] + m.normals[e];
            auto tri = [&](uint32_t x, uint32_t y, uint32_t z) {
                glm::vec3 n = glm::cross(m.positions[y] - m.positions[x], m.positions[z] - m.positions[x]);
                // Tests the squared length of the cross product against a tolerance, not zero,
                // since the float cosine at a pole is about 4e-8 and the row's points don't quite
                // coincide. In a sphere's bottom row a and b meet at the pole, so a, b, e goes and
                // a, e, d stays.
                if (glm::dot(n, n) < 1e-12f) return;  // pole
                addTriangle(m, x, y, z, avg);
            };
            tri(a, b, e);
            tri(a, e, d);
        }
}

void finish(Mesh& m) {
    m.recalculateBounds();
    m.recalculateFlatFaces();
}

}  // namespace

// Uses 24 vertices, four to a face, because a corner shared by three faces would need three
// different normals.
Mesh box(glm::vec3 size) {
    Mesh m;
    glm::vec3 h = size * 0.5f;
    // For each face: normal, and the two in-plane axes (u to the right, v up, seen from outside).
    struct Face {
        glm::vec3 n, u, v;
    };
    const Face faces[6] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        uint32_t base = uint32_t(m.positions.size());
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (glm::vec2 c : corners) {
            // For size (2,4,6), h is (1,2,3); the first corner of the +z face is (0,0,1) + (1,0,0)
            // + (0,-1,0) = (1,-1,1), scaled to (1,-2,3).
            glm::vec3 p = (f.n + f.u * c.x + f.v * c.y) * h;
            addVertex(m, p, f.n, (c + 1.0f) * 0.5f);
        }
        // On each face u cross v points inward, so for a positive size addTriangle swaps two
        // corners of both triangles.
        addTriangle(m, base, base + 1, base + 2, f.n);
        addTriangle(m, base, base + 2, base + 3, f.n);
    }
    finish(m);
    return m;
}

// Three slices and two stacks are the least that enclose a volume; smaller requests are raised to
// that.
Mesh sphere(float radius, int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    Mesh m;
    addGrid(m, slices, stacks, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float theta = uv.x * glm::two_pi<float>();
        float phi = (uv.y - 0.5f) * glm::pi<float>();  // -pi/2 at the bottom
        // Unit length by construction, so the position is just this times the radius. u = 0 lies
        // at -z and u = 0.25 at +x.
        n = glm::vec3(std::cos(phi) * std::sin(theta), std::sin(phi), -std::cos(phi) * std::cos(theta));
        p = n * radius;
    });
    finish(m);
    return m;
}

// A height below twice the radius gives a plain sphere: both hemispheres share a centre, and
// addGrid drops the side's triangles, which have no area.
Mesh capsule(float radius, float height, int slices, int capStacks) {
    slices = std::max(slices, 3);
    capStacks = std::max(capStacks, 1);
    float half = std::max(height * 0.5f - radius, 0.0f);  // centre of each hemisphere
    Mesh m;
    // One grid from the bottom pole to the top pole: capStacks rows per hemisphere plus the side.
    int rows = capStacks * 2 + 1;
    addGrid(m, slices, rows, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        // Recovers the whole row number from v, which reached this function as a rounded fraction.
        int r = int(std::lround(uv.y * float(rows)));
        float theta = uv.x * glm::two_pi<float>();
        float phi, yOffset;
        // The equator appears twice, once at each offset, and the straight side is the row
        // between. With capStacks 2 the angles run -90, -45, 0, 0, 45, 90 degrees.
        if (r <= capStacks) {
            phi = (float(r) / float(capStacks) - 1.0f) * glm::half_pi<float>();
            yOffset = -half;
        } else {
            phi = float(r - capStacks - 1) / float(capStacks) * glm::half_pi<float>();
            yOffset = half;
        }
        n = glm::vec3(std::cos(phi) * std::sin(theta), std::sin(phi), -std::cos(phi) * std::cos(theta));
        p = n * radius + glm::vec3(0, yOffset, 0);
    });
    // UV v runs by height along the whole capsule.
    float total = std::max(height, 2.0f * radius);
    // Replaces the grid's v, which counts rows and would stretch the texture along the side. With
    // radius 0.5 and height 2, the upper equator at y = 0.5 gets v = 0.75.
    for (size_t i = 0; i < m.positions.size(); ++i) m.uvs[i].y = m.positions[i].y / total + 0.5f;
    finish(m);
    return m;
}

Mesh cylinder(float radius, float height, int slices) {
    slices = std::max(slices, 3);
    float h = height * 0.5f;
    Mesh m;
    addGrid(m, slices, 1, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float theta = uv.x * glm::two_pi<float>();
        n = glm::vec3(std::sin(theta), 0, -std::cos(theta));
        p = n * radius + glm::vec3(0, uv.y * height - h, 0);
    });
    // The caps have vertices of their own, since the wall's rim normals point sideways and these
    // point along the axis.
    for (int side = 0; side < 2; ++side) {
        glm::vec3 n(0, side == 0 ? -1.0f : 1.0f, 0);
        uint32_t centre = addVertex(m, n * h, n, {0.5f, 0.5f});
        uint32_t first = uint32_t(m.positions.size());
        for (int i = 0; i < slices; ++i) {
            float theta = float(i) / float(slices) * glm::two_pi<float>();
            glm::vec2 c(std::sin(theta), -std::cos(theta));
            addVertex(m, glm::vec3(c.x * radius, n.y * h, c.y * radius), n, c * 0.5f + 0.5f);
        }
        // The fan wraps to the first rim vertex with the modulo; no seam column is needed, as the
        // cap's uvs are a flat picture of the disc.
        for (int i = 0; i < slices; ++i)
            addTriangle(m, centre, first + uint32_t(i), first + uint32_t((i + 1) % slices), n);
    }
    finish(m);
    return m;
}

// A level grid facing up. u grows toward -x and v toward -z, so uv (0,0) is the corner at
// (+size/2, +size/2) in x and z.
Mesh plane(float size, int cells) {
    cells = std::max(cells, 1);
    Mesh m;
    addGrid(m, cells, cells, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        n = glm::vec3(0, 1, 0);
        p = glm::vec3((0.5f - uv.x) * size, 0, (0.5f - uv.y) * size);
    });
    finish(m);
    return m;
}

// One-sided, facing -z, with u growing toward +x.
Mesh quad(float size) {
    Mesh m;
    glm::vec3 n(0, 0, -1);
    float h = size * 0.5f;
    uint32_t a = addVertex(m, {-h, -h, 0}, n, {0, 0});
    uint32_t b = addVertex(m, {h, -h, 0}, n, {1, 0});
    uint32_t c = addVertex(m, {h, h, 0}, n, {1, 1});
    uint32_t d = addVertex(m, {-h, h, 0}, n, {0, 1});
    addTriangle(m, a, b, c, n);
    addTriangle(m, a, c, d, n);
    finish(m);
    return m;
}

// Each face is a grid over the whole side of the box, whose points are then pulled in onto the
// rounded surface. Neighbouring faces meet in the middle of the bevel they share.
Mesh roundedBox(glm::vec3 size, float radius, int segments) {
    Mesh m;
    const glm::vec3 h = glm::abs(size) * 0.5f;
    // A radius above half the shortest side would make the inner box negative, so it is capped
    // there.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 0.0f) return box(size);
    segments = std::max(segments, 1);
    // Each axis: the bevel's steps (evenly in angle), the flat middle, the other bevel.
    auto coordinates = [&](float half) {
        // For half 0.5, r 0.1 and one segment this gives -0.5, -0.4, 0.4, 0.5: 2 * (segments + 1)
        // values for each axis.
        std::vector<float> c;
        for (int i = 0; i <= segments; ++i)
            c.push_back(-(half - r) - r * std::cos(glm::half_pi<float>() * float(i) / float(segments)));
        for (int i = segments; i >= 0; --i)
            c.push_back((half - r) + r * std::cos(glm::half_pi<float>() * float(i) / float(segments)));
        return c;
    };
    const std::vector<float> axes[3] = {coordinates(h.x), coordinates(h.y), coordinates(h.z)};
    for (int k = 0; k < 3; ++k)
        for (float sign : {-1.0f, 1.0f}) {
            const int ua = (k + 1) % 3, va = (k + 2) % 3;
            glm::vec3 faceNormal(0.0f);
            faceNormal[k] = sign;
            const std::vector<float>& us = axes[ua];
            const std::vector<float>& vs = axes[va];
            const uint32_t base = uint32_t(m.positions.size());
            for (float v : vs)
                for (float u : us) {
                    glm::vec3 p;
                    p[k] = sign * h[k];
                    p[ua] = u;
                    p[va] = v;
                    // The nearest point of the box shrunk by r; the surface lies r away from it
                    // toward p. With h 0.5 and r 0.1, the corner (0.5,0.5,0.5) has inner
                    // (0.4,0.4,0.4) and lands near 0.458 on each axis. On the flat middle the
                    // direction is the face normal itself.
                    const glm::vec3 inner = glm::clamp(p, -(h - r), h - r);
                    const glm::vec3 d = p - inner;
                    const glm::vec3 n = glm::length(d) > 1e-6f ? glm::normalize(d) : faceNormal;
                    addVertex(m, inner + n * r, n, {(u + h[ua]) / (2 * h[ua]), (v + h[va]) / (2 * h[va])});
                }
            const uint32_t cols = uint32_t(us.size());
            for (uint32_t j = 0; j + 1 < vs.size(); ++j)
                for (uint32_t i = 0; i + 1 < cols; ++i) {
                    uint32_t a = base + j * cols + i, b = a + 1, c = a + cols, d = c + 1;
                    addTriangle(m, a, b, d, faceNormal);
                    addTriangle(m, a, d, c, faceNormal);
                }
        }
    finish(m);
    return m;
}

// Profile points are (distance from the axis, height), listed from bottom to top along the outside
// so that the normals point outward. Fewer than two points give an empty mesh.
Mesh lathe(const std::vector<glm::vec2>& profile, int slices) {
    Mesh m;
    if (profile.size() < 2) return m;
    slices = std::max(slices, 3);
    const size_t n = profile.size();
    std::vector<glm::vec2> normals(n);
    float length = 0;
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        // The tangent runs between both neighbours, which smooths the normal across a bend; the
        // two end points use their one neighbour.
        const glm::vec2 t = profile[std::min(i + 1, n - 1)] - profile[i == 0 ? 0 : i - 1];
        // The tangent turned a quarter clockwise: a profile going straight up, (0,1), gives (1,0),
        // away from the axis.
        const glm::vec2 nn(t.y, -t.x);
        normals[i] = glm::length(nn) > 1e-6f ? glm::normalize(nn) : glm::vec2(1, 0);
        if (i > 0) length += glm::length(profile[i] - profile[i - 1]);
        // v follows the length travelled along the profile, so closely spaced points don't squeeze
        // the texture.
        along[i] = length;
    }
    for (size_t i = 0; i < n; ++i)
        for (int sl = 0; sl <= slices; ++sl) {
            const float a = glm::two_pi<float>() * float(sl) / float(slices);
            const float c = std::cos(a), sn = std::sin(a);
            addVertex(m, {profile[i].x * c, profile[i].y, profile[i].x * sn},
                      {normals[i].x * c, normals[i].y, normals[i].x * sn},
                      {float(sl) / float(slices), length > 0 ? along[i] / length : 0.0f});
        }
    const uint32_t cols = uint32_t(slices + 1);
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t sl = 0; sl < uint32_t(slices); ++sl) {
            uint32_t a = i * cols + sl, b = a + 1, c = a + cols, d = c + 1;
            const glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            // A profile point on the axis puts its whole ring at one place, leaving one triangle
            // of each cell without area. The comparison can be exact because x = 0 multiplies out
            // to exactly zero.
            if (m.positions[a] != m.positions[b]) addTriangle(m, a, b, d, out);
            if (m.positions[c] != m.positions[d]) addTriangle(m, a, d, c, out);
        }
    finish(m);
    return m;
}

// Builds half the outline, from the bottom centre round the rim to the top centre, and leaves the
// turning to lathe. With radius 0.5, height 2, rim 0.1 and one segment it passes (0.4,-1),
// (0.5,-0.9), (0.5,0.9), (0.4,1).
Mesh roundedCylinder(float radius, float height, float rimRadius, int slices, int rimSegments) {
    const float hh = height * 0.5f;
    const float rr = std::clamp(rimRadius, 0.0f, std::min(radius, hh));
    rimSegments = std::max(rimSegments, 1);
    // The point halfway out gets an exactly vertical normal, so the tilt of the rounded rim fades
    // out there instead of shading the cap to its centre.
    std::vector<glm::vec2> profile{{0, -hh}, {(radius - rr) * 0.5f, -hh}};
    for (int i = 0; i <= rimSegments; ++i) {
        const float a = glm::half_pi<float>() * float(i) / float(rimSegments);
        profile.push_back({radius - rr + rr * std::sin(a), -hh + rr - rr * std::cos(a)});
    }
    for (int i = 0; i <= rimSegments; ++i) {
        const float a = glm::half_pi<float>() * float(i) / float(rimSegments);
        profile.push_back({radius - rr + rr * std::cos(a), hh - rr + rr * std::sin(a)});
    }
    profile.push_back({(radius - rr) * 0.5f, hh});
    profile.push_back({0, hh});
    return lathe(profile, slices);
}

// The outline closes itself from last point to first. It must run counterclockwise seen from +z
// for the side walls to face outward.
Mesh extrude(const std::vector<glm::vec2>& outline, float depth) {
    Mesh m;
    if (outline.size() < 3) return m;
    const float hz = depth * 0.5f;
    glm::vec2 lo = outline[0], hi = outline[0];
    for (const glm::vec2& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The floor avoids dividing by zero when the outline has no width or height.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 n(0, 0, side);
        const uint32_t base = uint32_t(m.positions.size());
        for (const glm::vec2& p : outline) addVertex(m, {p.x, p.y, side * hz}, n, (p - lo) / span);
        // A fan from the first point, which fills the outline only if all of it can be seen from
        // there, as in a convex shape.
        for (uint32_t i = 1; i + 1 < outline.size(); ++i) addTriangle(m, base, base + i, base + i + 1, n);
    }
    float perimeter = 0;
    for (size_t i = 0; i < outline.size(); ++i)
        perimeter += glm::length(outline[(i + 1) % outline.size()] - outline[i]);
    float run = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const glm::vec2 e = b - a;
        const float len = glm::length(e);
        // Skips repeated points, such as a last one equal to the first, which have no direction to
        // take a normal from.
        if (len <= 1e-6f) continue;
        const glm::vec3 n(e.y / len, -e.x / len, 0);
        // u runs once around the whole outline by length: on a unit square the third edge covers
        // 0.5 to 0.75. Each edge has four vertices of its own, which keeps the corners hard.
        const float u0 = run / perimeter, u1 = (run + len) / perimeter;
        run += len;
        uint32_t v0 = addVertex(m, {a.x, a.y, -hz}, n, {u0, 0}), v1 = addVertex(m, {b.x, b.y, -hz}, n, {u1, 0});
        uint32_t v2 = addVertex(m, {b.x, b.y, hz}, n, {u1, 1}), v3 = addVertex(m, {a.x, a.y, hz}, n, {u0, 1});
        addTriangle(m, v0, v1, v2, n);
        addTriangle(m, v0, v2, v3, n);
    }
    finish(m);
    return m;
}

Mesh primitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return box();
        case PrimitiveType::Sphere: return sphere();
        case PrimitiveType::Capsule: return capsule();
        case PrimitiveType::Cylinder: return cylinder();
        case PrimitiveType::Plane: return plane();
        case PrimitiveType::Quad: return quad();
        case PrimitiveType::RoundedBox: return roundedBox();
        case PrimitiveType::RoundedCylinder: return roundedCylinder();
    }
    // Reached only by a value outside the enum; the switch returns for the listed ones.
    return box();
}

Mesh coarsePrimitive(PrimitiveType type, int level) {
    const bool coarsest = level >= 2;
    switch (type) {
        case PrimitiveType::Sphere: return coarsest ? sphere(0.5f, 8, 6) : sphere(0.5f, 12, 8);
        case PrimitiveType::Capsule: return coarsest ? capsule(0.5f, 2.0f, 8, 2) : capsule(0.5f, 2.0f, 12, 3);
        case PrimitiveType::Cylinder: return cylinder(0.5f, 2.0f, coarsest ? 8 : 12);
        case PrimitiveType::RoundedBox: return coarsest ? box() : roundedBox(glm::vec3(1.0f), 0.08f, 1);
        case PrimitiveType::RoundedCylinder:
            return coarsest ? cylinder(0.5f, 2.0f, 8) : roundedCylinder(0.5f, 2.0f, 0.1f, 12, 1);
        default: return {};
    }
}

}  // namespace meshgen
}  // namespace eng::render
