#pragma once
#include "engine/render/Frame.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace eng::render {

class RenderResources;

// Per-instance data of a mesh batch, as the GL renderer uploads it.
struct InstanceData {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
    glm::vec4 color;
    glm::vec4 uvScaleOffset;
};
static_assert(sizeof(InstanceData) == 33 * sizeof(float));

// Draws of one camera that share a mesh, shader, lighting rate and texture (and material, for
// Projected) and so become one instanced draw call.
struct DrawBatch {
    ShaderKind shader = ShaderKind::Lit;
    bool transparent = false;
    bool doubleSided = false;
    bool vertexLit = false;    // Lit draws small on screen: lighting per vertex
    bool worldMapped = false;  // the material lays its texture on in world space
    MeshHandle mesh;
    TextureHandle texture;    // the resolved main texture (white when none)
    MaterialHandle material;  // the first draw's material
    uint32_t firstInstance = 0, instanceCount = 0;
    uint64_t triangles = 0;
};

struct SpriteVertex {
    float x, y, z;
    float u, v;
    uint8_t r, g, b, a;
};

struct SpriteBatch {
    TextureHandle texture;
    bool alwaysOnTop = false;
    uint32_t firstQuad = 0, quadCount = 0;
};

// What one camera draws, culled and batched: opaque batches first, front to back by their nearest
// draw and each batch's instances front to back (so hidden fragments fail the depth test early),
// then transparent ones back to front, then sprites back to front.
struct ViewPlan {
    std::vector<DrawBatch> batches;
    std::vector<InstanceData> instances;
    std::vector<uint32_t> draws;  // by instance: its index in the frame's meshes
    std::vector<SpriteBatch> spriteBatches;
    std::vector<SpriteVertex> spriteVertices;  // 4 per quad
    uint32_t visible = 0, culled = 0, sprites = 0;
    uint64_t triangles = 0;
};

// The material `view` draws `h` with: its own copy when it has one, else the shared one (null if
// there is neither).
const Material* viewMaterial(const Frame& frame, const CameraView& view, MaterialHandle h,
                             const RenderResources& resources);

// Layer-mask and frustum culling, sorting and batching, shared by every renderer so their counts
// agree. Keeps its scratch memory between frames.
class FramePlanner {
public:
    void plan(const Frame& frame, const CameraView& view, const RenderResources& resources, ViewPlan& out);
    // The sun's shadow casters seen by `view` (the shadow camera): opaque Lit and Projected draws
    // whose material casts, batched by mesh alone (a depth map needs no material), no sprites;
    // in mesh order and, within a mesh, in the frame's order.
    void planCasters(const Frame& frame, const CameraView& view, const RenderResources& resources, ViewPlan& out);

private:
    void planDraws(const Frame& frame, const CameraView& view, const RenderResources& resources, ViewPlan& out,
                   bool castersOnly);
    struct Item {
        uint64_t key;
        float depth;
        uint32_t draw;
        const Material* material;
        MeshHandle mesh;          // the draw's mesh or its coarse version
        bool untextured = false;  // a world-mapped texture dropped for its mean colour
    };
    std::vector<Item> opaque_, transparent_;
    std::vector<std::pair<float, uint32_t>> batchOrder_;  // nearest depth, batch
    std::vector<DrawBatch> batchScratch_;
    struct SpriteItem {
        float depth;
        uint32_t sprite;
    };
    std::vector<SpriteItem> sprites_;
    Material fallback_;
};

}  // namespace eng::render
