#pragma once
#include <glm/glm.hpp>

namespace eng::render {

// The six planes of a view-projection matrix (clip depth -1..1), normalised, facing inwards.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& viewProjection);
    // True when a sphere lies wholly outside one plane.
    bool outside(const glm::vec3& centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
        return false;
    }
};

}  // namespace eng::render
