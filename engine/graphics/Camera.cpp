/*
 * Derives a camera's view, projection and viewport size, and passes the camera to the render
 * system to be drawn. A value set by hand wins over the derived one; otherwise the projection
 * takes its aspect from the viewport's pixel size. Nothing derived is cached, so a change of
 * transform, lens or target shows at the next call.
 */
#include "engine/graphics/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/graphics/RenderSystem.h"

namespace eng {

glm::vec2 Camera::pixelSize() const {
    glm::vec2 target(1280, 720);
    if (RenderSystem* system = engine().system<RenderSystem>()) {
        // The screen size stays in force when the target handle finds no texture. A rect of half
        // width on 1280 by 720 gives 640 by 720.
        target = glm::vec2(system->screenSize());
        if (targetTexture) {
            if (const render::RenderTexture* rt = system->resources().renderTexture(targetTexture))
                target = glm::vec2(rt->width, rt->height);
        }
    }
    return {target.x * rect.w, target.y * rect.h};
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    glm::vec2 size = pixelSize();
    // A viewport of zero height gives 1 instead of dividing by zero.
    return size.y > 0 ? size.x / size.y : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    if (view_) return *view_;
    return render::worldToCameraMatrix(transform().position(), transform().rotation());
}

glm::mat4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    return orthographic ? render::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                        : render::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * eye;
    // With w near zero the point falls on the viewport's centre. Otherwise an ndc x of 0.5 on 1280
    // pixels gives 0.75 * 1280 = 960.
    glm::vec2 ndc = std::abs(clip.w) > 1e-9f ? glm::vec2(clip) / clip.w : glm::vec2(0);
    glm::vec2 pixels = (ndc * 0.5f + 0.5f) * pixelSize();
    return {pixels, -eye.z};  // camera space looks down -Z
}

void Camera::render() {
    RenderSystem* system = engine().system<RenderSystem>();
    if (!system || !system->inRenderPhase()) {
        Log::warning("camera '" + object().name() + "': render() outside the render phase draws nothing");
        return;
    }
    system->renderCamera(*this);
}

Camera* Camera::main(Engine& engine) {
    RenderSystem* system = engine.system<RenderSystem>();
    return system ? system->mainCamera() : nullptr;
}

Camera* Camera::current(Engine& engine) {
    RenderSystem* system = engine.system<RenderSystem>();
    return system ? system->renderingCamera() : nullptr;
}

}  // namespace eng
