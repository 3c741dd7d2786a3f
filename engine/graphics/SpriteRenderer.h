#pragma once
#include "engine/graphics/SceneGraphic.h"
#include "engine/render/Frame.h"

namespace eng {

// A world-space billboard at its object's world position: a marker, an icon over a head.
class SpriteRenderer : public SceneGraphic {
public:
    SpriteRenderer() : SceneGraphic(Kind::Sprite) {}

    glm::vec2 size{1.0f};  // world units, multiplied by the object's world scale (x, y)
    glm::vec4 color{1.0f};
    render::TextureHandle texture{};  // none: white
    glm::vec4 uv{0, 0, 1, 1};
    render::Billboard billboard = render::Billboard::FaceCamera;
    bool alwaysOnTop = false;  // a marker seen through walls
};

}  // namespace eng
