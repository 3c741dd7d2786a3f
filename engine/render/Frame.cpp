#include "engine/render/Frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng::render {

glm::mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveRH_NO(glm::radians(fovYDegrees), aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

glm::mat4 orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
    float hw = halfHeight * (aspect > 0 ? aspect : 1.0f);
    return glm::orthoRH_NO(-hw, hw, -halfHeight, halfHeight, nearPlane, farPlane);
}

glm::mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoRH_NO(left, right, bottom, top, nearPlane, farPlane);
}

glm::mat4 worldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation) {
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 textureProjectionMatrix(const glm::mat4& projection, const glm::mat4& view) {
    glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.5f)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    return bias * projection * view;
}

glm::mat4 cropMatrix(const ViewportRect& r) {
    const float w = std::max(r.w, 1e-6f), h = std::max(r.h, 1e-6f);
    const float x0 = 2 * r.x - 1, y0 = 2 * r.y - 1;  // the rect's corner in normalised device space
    glm::mat4 m(1.0f);
    m[0][0] = 1 / w;
    m[1][1] = 1 / h;
    m[3][0] = -(2 * x0 + 2 * w) / (2 * w);
    m[3][1] = -(2 * y0 + 2 * h) / (2 * h);
    return m;
}

}  // namespace eng::render
