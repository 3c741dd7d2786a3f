#pragma once
#include "engine/graphics/SceneGraphic.h"

#include <glm/glm.hpp>

namespace eng {

// The scene's directional light, shining along its object's forward (+Z) axis. When several are
// active, the first one made wins; with none, the scene has only the default ambient light.
class Light : public SceneGraphic {
public:
    Light() : SceneGraphic(Kind::Light) {}

    glm::vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.40f, 0.42f, 0.46f};        // light from the sky side
    glm::vec3 ambientGround{0.28f, 0.27f, 0.26f};  // from below
};

}  // namespace eng
