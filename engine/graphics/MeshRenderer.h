#pragma once
#include "engine/core/Ref.h"
#include "engine/graphics/SceneGraphic.h"
#include "engine/render/Handles.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace eng {

class Camera;

// Draws a mesh at its object's world pose with shared materials (one draw per material). The
// object's layer decides which cameras see it.
class MeshRenderer : public SceneGraphic {
public:
    MeshRenderer() : SceneGraphic(Kind::Mesh) {}
    MeshRenderer(render::MeshHandle mesh, render::MaterialHandle material);

    render::MeshHandle mesh() const { return mesh_; }
    void setMesh(render::MeshHandle mesh) { mesh_ = mesh; }
    // The first shared material (none if there is none).
    render::MaterialHandle sharedMaterial() const;
    const std::vector<render::MaterialHandle>& sharedMaterials() const { return materials_; }
    void setSharedMaterial(render::MaterialHandle material);
    void setSharedMaterials(std::vector<render::MaterialHandle> materials) { materials_ = std::move(materials); }
    // Multiplies the materials' colour for this renderer only.
    glm::vec4 tint{1.0f};

    // Called each time a camera is about to draw this renderer (enabled, on a layer the camera
    // sees, inside its view), before the camera's view is taken. `owner` guards the call: once it
    // is destroyed, or is a behaviour that is not active and enabled, the hook is skipped.
    using WillRender = std::function<void(Camera&)>;
    void setWillRenderObject(Component& owner, WillRender hook);
    void clearWillRenderObject();
    bool hasWillRenderObject() const { return bool(hook_); }

private:
    friend class RenderSystem;
    render::MeshHandle mesh_{};
    std::vector<render::MaterialHandle> materials_;
    Handle hookOwner_{};
    WillRender hook_;
};

}  // namespace eng
