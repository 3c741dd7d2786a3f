#pragma once
#include "engine/graphics/SceneGraphic.h"
#include "engine/render/Frame.h"

#include <glm/glm.hpp>

#include <optional>

namespace eng {

class Engine;

// How a camera starts its picture. Skybox fills with the sky (the object's Skybox material colour,
// else the default sky); SolidColor with the background colour.
enum class CameraClear : uint8_t { Skybox, SolidColor, Depth, Nothing };

// A view of the scene from its object's transform (looking along +Z). Enabled cameras draw every
// frame in order of depth (render-texture cameras first); a disabled one draws only when render()
// is called, as a mirror's reflection camera does.
class Camera : public SceneGraphic {
public:
    Camera() : SceneGraphic(Kind::Camera) {}

    static constexpr glm::vec4 defaultSky{0.53f, 0.73f, 0.92f, 1.0f};

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    CameraClear clearFlags = CameraClear::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;           // bit n: objects on layer n are seen
    render::RenderTextureHandle targetTexture{};  // none: the screen
    float depth = 0;                              // lower draws first
    render::ViewportRect rect{};                  // part of the target, in fractions from the bottom-left
    render::ViewportRect drawRect{};              // part of the view that is drawn (see render::CameraView)

    // Width over height: the viewport's unless set.
    float aspect() const;
    void setAspect(float aspect) { aspect_ = aspect; }
    // The viewport's size in pixels of its target.
    glm::vec2 pixelSize() const;

    // From the transform unless set; a set matrix stays until reset.
    glm::mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const glm::mat4& m) { view_ = m; }
    void resetWorldToCameraMatrix() { view_.reset(); }
    // From the lens settings unless set; a set matrix stays until reset.
    glm::mat4 projectionMatrix() const;
    void setProjectionMatrix(const glm::mat4& m) { projection_ = m; }
    void resetProjectionMatrix() { projection_.reset(); }

    // Pixels from the viewport's bottom-left, z the distance in front of the camera.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;

    // Draws this camera now, into the frame being rendered; only inside the render phase (a
    // will-render hook). Elsewhere it is a warning and draws nothing.
    void render();

    // The first enabled camera tagged "MainCamera"; null if none.
    static Camera* main(Engine& engine);
    // The camera being drawn while will-render hooks run; null outside them.
    static Camera* current(Engine& engine);

private:
    std::optional<float> aspect_;
    std::optional<glm::mat4> view_, projection_;
};

}  // namespace eng
