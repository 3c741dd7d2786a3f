/*
 * Measures the object by taking each mesh's bounds into world space and keeping the lowest and
 * highest y; SmoothCameraAdvanced frames its target with the result.
 */
#include "game/effects/PropsObject.h"
#include "engine/core/Engine.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"

#include <limits>

float PropsObject::height() const {
    eng::RenderSystem* graphics = engine().system<eng::RenderSystem>();
    if (!graphics) return 0;
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (eng::MeshRenderer* r : object().getComponentsInChildren<eng::MeshRenderer>(false)) {
        const eng::render::Mesh* mesh = graphics->resources().mesh(r->mesh());
        if (!mesh) continue;
        glm::mat4 m = r->transform().localToWorld();
        const auto& b = mesh->bounds;
        // All eight corners count because rotation changes which is highest: a unit cube tilted 45
        // degrees about z measures about 1.41.
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
            float y = (m * glm::vec4(corner, 1)).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
    }
    return hi >= lo ? hi - lo : 0;
}
