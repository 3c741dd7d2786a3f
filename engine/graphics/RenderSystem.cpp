/*
 * Builds one frame per render phase from the lists of live graphics components. Meshes, sprites
 * and the light are copied into the frame first, then each enabled camera adds its view after
 * running the hooks of the renderers it sees. A hook may render further cameras, so renderCamera()
 * is re-entrant and restores the shared rendering state when it ends. Components enter and leave
 * the lists through track() and untrack(), which keep each component's slot equal to its index.
 */
#include "engine/graphics/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Skybox.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Frustum.h"

#include <algorithm>

namespace eng {
namespace {
// The cast is unchecked: it holds because a component is listed under the kind its constructor
// passed.
template <class T>
T* as(SceneGraphic* g) {
    return static_cast<T*>(g);
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
    engine_.setSystem(this);
    engine_.addSystem(FramePhase::Render, systemOrder::render, "render", this, [this] { render(); });
    // A scene built before the system existed is picked up as it stands.
    for (SceneGraphic* g : engine_.findObjectsOfType<SceneGraphic>()) track(*g);
}

RenderSystem::~RenderSystem() {
    // Components can outlive the system. Without the reset they would still count as active, and a
    // later system's track() would ignore them.
    for (auto& list : lists_)
        for (SceneGraphic* g : list) g->slot_ = -1;
    engine_.removeSystems(this);
    // Another system may have taken the engine's place for it since, and that one must stay
    // registered.
    if (engine_.system<RenderSystem>() == this) engine_.setSystem<RenderSystem>(nullptr);
}

// Clamping to at least 1 by 1 keeps a window of zero size from giving a frame without pixels.
void RenderSystem::setScreenSize(glm::ivec2 pixels) { screen_ = glm::max(pixels, glm::ivec2(1)); }

void RenderSystem::track(SceneGraphic& g) {
    // A component already listed is left alone, so the constructor's sweep and an activity change
    // cannot list it twice.
    if (g.slot_ >= 0) return;
    auto& list = lists_[size_t(g.kind_)];
    g.slot_ = int(list.size());
    list.push_back(&g);
}

void RenderSystem::untrack(SceneGraphic& g) {
    if (g.slot_ < 0) return;
    auto& list = lists_[size_t(g.kind_)];
    // The last entry fills the hole, so removal takes constant time but changes the order: taking
    // A from [A, B, C] leaves [C, B] with C's slot now 0. If g is itself the last, its slot is
    // written twice, so the reset to -1 has to come at the end.
    SceneGraphic* last = list.back();
    list[size_t(g.slot_)] = last;
    last->slot_ = g.slot_;
    list.pop_back();
    g.slot_ = -1;
}

Camera* RenderSystem::mainCamera() const {
    Camera* best = nullptr;
    for (SceneGraphic* g : lists_[size_t(SceneGraphic::Kind::Camera)]) {
        if (!g->enabled() || !g->object().compareTag("MainCamera")) continue;
        // List order shifts with every removal, so the lowest instance id decides between several
        // tagged cameras.
        if (!best || g->object().instanceId() < best->object().instanceId()) best = as<Camera>(g);
    }
    return best;
}

void RenderSystem::render() {
    // Camera::render() draws only while this flag is set, which covers the hooks run below.
    inRender_ = true;
    frame_.clear();
    frame_.width = screen_.x;
    frame_.height = screen_.y;
    // Poses and tints are copied once, before any hook runs, and all views of the frame share
    // them.
    gatherMeshes();
    gatherSprites();
    gatherLight();

    sortedCameras_.clear();
    for (SceneGraphic* g : lists_[size_t(SceneGraphic::Kind::Camera)])
        if (g->enabled()) sortedCameras_.push_back(as<Camera>(g));
    // Render-texture cameras first, so the screen's cameras can show what they drew this frame.
    std::sort(sortedCameras_.begin(), sortedCameras_.end(), [](const Camera* a, const Camera* b) {
        bool aScreen = !a->targetTexture, bScreen = !b->targetTexture;
        // A texture camera of depth 5 still comes before a screen camera of depth 0. Equal depths
        // fall back to the instance id, since std::sort does not keep the order of equals.
        if (aScreen != bScreen) return bScreen;
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->object().instanceId() < b->object().instanceId();
    });
    cameraOrder_.clear();
    for (const Camera* c : sortedCameras_) cameraOrder_.push_back(c->handle());
    for (Handle h : cameraOrder_) {
        auto* camera = static_cast<Camera*>(engine_.component(h));
        // A hook of an earlier camera may have destroyed, disabled or deactivated this one, so its
        // state is checked again just before drawing.
        if (camera && camera->isActiveAndEnabled()) renderCamera(*camera);
    }
    inRender_ = false;
}

void RenderSystem::gatherMeshes() {
    for (SceneGraphic* g : lists_[size_t(SceneGraphic::Kind::Mesh)]) {
        auto* r = as<MeshRenderer>(g);
        if (!r->enabled() || !r->mesh_ || r->materials_.empty()) continue;
        glm::mat4 model = r->transform().localToWorld();
        auto layer = uint8_t(r->object().layer());
        for (render::MaterialHandle m : r->materials_) frame_.meshes.push_back({r->mesh_, m, model, r->tint, layer});
    }
}

void RenderSystem::gatherSprites() {
    for (SceneGraphic* g : lists_[size_t(SceneGraphic::Kind::Sprite)]) {
        auto* s = as<SpriteRenderer>(g);
        if (!s->enabled()) continue;
        render::SpriteDraw d;
        d.position = s->transform().position();
        glm::vec3 scale = s->transform().lossyScale();
        // The absolute value keeps the size positive on a mirrored object: a scale of -2 doubles
        // the sprite.
        d.size = s->size * glm::abs(glm::vec2(scale));
        d.color = s->color;
        d.texture = s->texture;
        d.uv = s->uv;
        d.layer = uint8_t(s->object().layer());
        d.billboard = s->billboard;
        d.alwaysOnTop = s->alwaysOnTop;
        frame_.sprites.push_back(d);
    }
}

void RenderSystem::gatherLight() {
    const Light* light = nullptr;
    for (SceneGraphic* g : lists_[size_t(SceneGraphic::Kind::Light)])
        if (g->enabled() && (!light || g->object().instanceId() < light->object().instanceId())) light = as<Light>(g);
    // Resetting first drops last frame's light. With no light the default ambient stays and only
    // the intensity goes to zero.
    frame_.light = {};
    if (!light) {
        frame_.light.intensity = 0;
        return;
    }
    frame_.light.direction = light->transform().forward();
    frame_.light.color = light->color;
    frame_.light.intensity = light->intensity;
    frame_.light.ambient = light->ambient;
    frame_.light.ambientGround = light->ambientGround;
}

glm::vec4 RenderSystem::skyColour(const Camera& camera) const {
    // A missing or disabled skybox, or a material handle that finds nothing, ends at the default
    // sky.
    if (const Skybox* sky = camera.object().getComponent<Skybox>(); sky && sky->enabled)
        if (const render::Material* m = resources_.material(sky->material)) return m->color;
    return Camera::defaultSky;
}

void RenderSystem::renderCamera(Camera& camera) {
    // The outermost camera enters at depth 0, so eight renders can be open at once and a ninth is
    // refused. This stops two mirrors that see each other from recursing without end.
    if (renderDepth_ >= maxNestedRenders) {
        Log::error("camera '" + camera.object().name() + "': renders nested " + std::to_string(maxNestedRenders) +
                   " deep; a will-render hook keeps rendering cameras, so this view is skipped");
        return;
    }
    ++renderDepth_;
    Camera* outer = rendering_;
    rendering_ = &camera;
    // Local rather than a member, because a nested renderCamera() fills its own list while this
    // one is in use.
    std::vector<render::MaterialHandle> hooked;
    // Hooks run before this view is appended, so a camera rendered by a hook comes earlier in the
    // frame than the view that shows its picture. A hook that changes the culling or light count
    // must put them back before it returns, as they are read below.
    runWillRenderHooks(camera, hooked);
    // If a hook destroyed the camera no view is added, but the outer camera and the depth are
    // still restored.
    if (!camera.destroyed()) {
        render::CameraView v;
        v.view = camera.worldToCameraMatrix();
        v.projection = camera.projectionMatrix();
        v.viewport = camera.rect;
        v.drawRect = camera.drawRect;
        switch (camera.clearFlags) {
            case CameraClear::Skybox: v.clearColor = skyColour(camera); break;
            case CameraClear::SolidColor: v.clearColor = camera.backgroundColor; break;
            case CameraClear::Depth: v.clear = render::ClearMode::DepthOnly; break;
            case CameraClear::Nothing: v.clear = render::ClearMode::Nothing; break;
        }
        v.cullingMask = camera.cullingMask;
        v.target = camera.targetTexture;
        v.invertCulling = invertCulling_;
        v.pixelLightCount = perPixelLights_;
        // What the hooks left in their materials is this view's, whatever later cameras set.
        v.firstViewMaterial = uint32_t(frame_.viewMaterials.size());
        for (render::MaterialHandle h : hooked)
            if (const render::Material* m = resources_.material(h)) frame_.viewMaterials.push_back({h, *m});
        v.viewMaterialCount = uint32_t(frame_.viewMaterials.size()) - v.firstViewMaterial;
        frame_.cameras.push_back(v);
    }
    rendering_ = outer;
    --renderDepth_;
}

void RenderSystem::runWillRenderHooks(Camera& camera, std::vector<render::MaterialHandle>& hooked) {
    const render::Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    auto& renderers = lists_[size_t(SceneGraphic::Kind::Mesh)];
    // By index: a hook may add renderers (a mirror makes its objects on first use).
    for (size_t i = 0; i < renderers.size(); ++i) {
        auto* r = as<MeshRenderer>(renderers[i]);
        // Masking with 31 keeps the shift within the 32 bits of the mask.
        if (!r->hook_ || !r->enabled() || !((camera.cullingMask >> (r->object().layer() & 31)) & 1u)) continue;
        Component* owner = engine_.component(r->hookOwner_);
        if (!owner) {
            // A destroyed owner does not come back, so the hook is dropped instead of being looked
            // up for every camera.
            r->clearWillRenderObject();
            continue;
        }
        if (auto* b = dynamic_cast<Behaviour*>(owner); b && !b->isActiveAndEnabled()) continue;
        const render::Mesh* mesh = resources_.mesh(r->mesh_);
        if (!mesh) continue;
        glm::mat4 model = r->transform().localToWorld();
        glm::vec3 centre(model * glm::vec4(mesh->bounds.center(), 1.0f));
        // The largest axis scale keeps the sphere around the whole mesh: radius 0.5 under scale
        // (1, 2, 3) becomes 1.5.
        float scale = std::max(
            {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
        if (frustum.outside(centre, mesh->bounds.radius() * scale)) continue;
        for (render::MaterialHandle m : r->materials_)
            if (std::find(hooked.begin(), hooked.end(), m) == hooked.end()) hooked.push_back(m);
        MeshRenderer::WillRender hook = r->hook_;  // the hook may replace itself
        hook(camera);
    }
}

}  // namespace eng
