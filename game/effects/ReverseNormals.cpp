/*
 * Copies the renderer's mesh on start, negates the normals, reverses the triangles and draws the
 * copy instead. The copy belongs to this component, which removes it on destruction.
 */
#include "game/effects/ReverseNormals.h"
#include "engine/core/Engine.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"

#include <utility>

void ReverseNormals::onStarted() {
    auto* renderer = object().getComponent<eng::MeshRenderer>();
    eng::RenderSystem* graphics = engine().system<eng::RenderSystem>();
    if (!renderer || !graphics) return;
    const eng::render::Mesh* shared = graphics->resources().mesh(renderer->mesh());
    if (!shared) return;
    eng::render::Mesh mesh = *shared;
    for (glm::vec3& n : mesh.normals) n = -n;
    // Swapping two corners reverses the winding, (0, 1, 2) to (1, 0, 2), so culling agrees with
    // the negated normals.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) std::swap(mesh.indices[i], mesh.indices[i + 1]);
    copy_ = graphics->resources().addMesh(std::move(mesh));
    renderer->setMesh(copy_);
}

void ReverseNormals::onDestroyed() {
    if (eng::RenderSystem* graphics = engine().system<eng::RenderSystem>(); graphics && copy_)
        graphics->resources().removeMesh(copy_);
}
