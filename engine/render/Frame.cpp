#include "engine/render/Frame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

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
    glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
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

ShadowView shadowView(const DirectionalLight& light, const ShadowSettings& settings, glm::vec3 focus) {
    glm::vec3 dir = glm::length(light.direction) > 1e-6f ? glm::normalize(light.direction) : glm::vec3(0, -1, 0);
    glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 rotation = glm::lookAtRH(glm::vec3(0.0f), dir, up);
    const float r = std::max(settings.radius, 0.01f);
    // Steps of whole texels keep shadow edges from crawling; steps of a 32nd of the square's side
    // (under a metre at the default size) keep the map itself, so a walking camera seldom moves
    // it and then by whole texels, which the renderer shifts instead of drawing again. The depth
    // centre moves in quarters of the depth range, which keeps the stored depths valid meanwhile.
    const float texel = 2.0f * r / float(std::max(settings.mapSize, 1));
    const float step = texel * std::max(1.0f, std::floor(float(settings.mapSize) / 32.0f));
    const float depthStep = std::max(settings.depthRange * 0.25f, 1e-3f);
    glm::vec3 centre(rotation * glm::vec4(focus, 1.0f));
    centre.x = std::round(centre.x / step) * step;
    centre.y = std::round(centre.y / step) * step;
    centre.z = std::round(centre.z / depthStep) * depthStep;
    ShadowView v;
    v.view = glm::translate(glm::mat4(1.0f), -centre) * rotation;
    v.projection = glm::orthoRH_NO(-r, r, -r, r, -settings.depthRange, settings.depthRange);
    return v;
}

glm::vec3 shadowFocus(const ShadowSettings& s, glm::vec3 eye, glm::vec3 forward) {
    const float above = eye.y - s.groundHeight;
    if (forward.y < -1e-3f && above > 0) {
        const float t = above / -forward.y;
        if (t <= s.maxFocusDistance) return eye + forward * t;
    }
    return eye + forward * s.focusDistance;
}

glm::vec3 toneMap(glm::vec3 c) {
    glm::vec3 x = glm::max(c - 0.004f, glm::vec3(0.0f));
    return (x * (6.2f * x + 0.5f)) / (x * (6.2f * x + 1.7f) + 0.06f);
}

bool hiddenByLaterView(const Frame& frame, size_t index) {
    const RenderTextureHandle target = frame.cameras[index].target;
    for (size_t later = index + 1; later < frame.cameras.size(); ++later) {
        const CameraView& v = frame.cameras[later];
        const ViewportRect& r = v.viewport;
        if (v.target == target && v.clear == ClearMode::Color && r.x <= 0 && r.y <= 0 && r.x + r.w >= 1 &&
            r.y + r.h >= 1)
            return true;
    }
    return false;
}

}  // namespace eng::render
