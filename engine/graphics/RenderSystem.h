#pragma once
#include "engine/core/Engine.h"
#include "engine/graphics/SceneGraphic.h"
#include "engine/render/Frame.h"
#include "engine/render/Resources.h"

#include <array>
#include <vector>

namespace eng {

class Camera;
class Light;
class MeshRenderer;

// Gathers the scene's graphics components into a render::Frame in the engine's render phase:
// every active mesh renderer and sprite once, the light, then the enabled cameras (render-texture
// cameras first, then by depth). The UI system appends the UI in the GUI phase; the front end draws
// frame() after the step.
// Owns the render resources. The engine's one (engine.system<RenderSystem>(), null when there is
// none: builders then skip their visuals); make it after the engine and let it go first.
class RenderSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    render::RenderResources& resources() { return resources_; }
    render::MeshHandle primitive(render::PrimitiveType type) { return resources_.primitive(type); }
    render::MaterialHandle addMaterial(render::Material material) {
        return resources_.addMaterial(std::move(material));
    }

    // Back-buffer pixels: the size of the frame and of cameras that draw to the screen.
    void setScreenSize(glm::ivec2 pixels);
    glm::ivec2 screenSize() const { return screen_; }

    // Flips which triangle winding faces the camera, for views taken while it is set (mirrors).
    void setInvertCulling(bool inverted) { invertCulling_ = inverted; }
    bool invertCulling() const { return invertCulling_; }
    // The quality setting the renderer is given; a mirror lowers it while its reflection renders.
    void setPerPixelLightCount(int count) { perPixelLights_ = count < 0 ? 0 : count; }
    int perPixelLightCount() const { return perPixelLights_; }

    // The frame of the last render phase (and the UI appended to it in the GUI phase).
    render::Frame& frame() { return frame_; }
    const render::Frame& frame() const { return frame_; }

    Camera* mainCamera() const;
    Camera* renderingCamera() const { return rendering_; }
    bool inRenderPhase() const { return inRender_; }
    // Appends a camera's view to the frame, after its renderers' will-render hooks. The view keeps
    // its own copy of the hooked renderers' materials, so values a hook sets for one camera (a
    // mirror's matrix) are not overwritten by the next camera's hook in the same frame. The
    // inverted culling and per-pixel light count in force now are the view's.
    void renderCamera(Camera& camera);

    void render();  // the engine's render phase

private:
    friend class SceneGraphic;
    void track(SceneGraphic& g);
    void untrack(SceneGraphic& g);
    void gatherMeshes();
    void gatherSprites();
    void gatherLight();
    // Runs the hooks of the renderers `camera` is about to draw; `hooked` gets their materials.
    void runWillRenderHooks(Camera& camera, std::vector<render::MaterialHandle>& hooked);
    glm::vec4 skyColour(const Camera& camera) const;

    static constexpr int maxNestedRenders = 8;

    Engine& engine_;
    render::RenderResources resources_;
    render::Frame frame_;
    glm::ivec2 screen_{1280, 720};
    std::array<std::vector<SceneGraphic*>, size_t(SceneGraphic::Kind::Count)> lists_;
    std::vector<Camera*> sortedCameras_;
    std::vector<Handle> cameraOrder_;  // handles: a will-render hook may destroy a camera
    Camera* rendering_ = nullptr;
    int renderDepth_ = 0;
    bool inRender_ = false;
    bool invertCulling_ = false;
    int perPixelLights_ = 1;
};

}  // namespace eng
