#include "engine/render/Frame.h"

#include <glm/gtc/matrix_transform.hpp>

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

}  // namespace eng::render
