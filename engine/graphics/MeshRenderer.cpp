/*
 * Keeps a renderer's material list and its will-render hook, both of which the render system reads
 * while it builds a frame.
 */
#include "engine/graphics/MeshRenderer.h"

namespace eng {

MeshRenderer::MeshRenderer(render::MeshHandle mesh, render::MaterialHandle material)
    : SceneGraphic(Kind::Mesh), mesh_(mesh) {
    setSharedMaterial(material);
}

render::MaterialHandle MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? render::MaterialHandle{} : materials_.front();
}

void MeshRenderer::setSharedMaterial(render::MaterialHandle material) {
    materials_.clear();
    // An empty handle leaves the list empty, and gatherMeshes() then skips this renderer.
    if (material) materials_.push_back(material);
}

void MeshRenderer::setWillRenderObject(Component& owner, WillRender hook) {
    hookOwner_ = owner.handle();
    hook_ = std::move(hook);
}

void MeshRenderer::clearWillRenderObject() {
    hookOwner_ = {};
    hook_ = nullptr;
}

}  // namespace eng
