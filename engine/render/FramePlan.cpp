/*
 * Turns a frame's mesh and sprite draws, as one camera sees them, into batches of instances and
 * sprite vertices that a renderer can draw in order. Both public entry points run the same pass:
 * cull, pick a mesh and material, pack the state into a sort key, sort, then merge neighbours with
 * equal keys. Opaque batches come first, transparent ones after them, and sprites go to their own
 * lists; a caster pass yields opaque batches only. The item lists are members refilled by each
 * call, so one planner must not plan two views at once.
 */
#include "engine/render/FramePlan.h"

#include "engine/render/Frustum.h"
#include "engine/render/Resources.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>

namespace eng::render {

namespace {

// Rounds to nearest after clamping, so 0.5 gives 127.5 and becomes 128, and values above 1 stop at
// 255 instead of wrapping.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The view's own copy wins over the shared material. The result may be null, and it points into
// the frame or the resources, so neither may change while it is in use.
const Material* viewMaterial(const Frame& frame, const CameraView& view, MaterialHandle h, const RenderResources& res) {
    // The range is cut to the list's size, so a view whose range runs past the end reads nothing
    // out of bounds.
    const uint32_t end =
        std::min<uint32_t>(view.firstViewMaterial + view.viewMaterialCount, uint32_t(frame.viewMaterials.size()));
    for (uint32_t i = view.firstViewMaterial; i < end; ++i)
        if (frame.viewMaterials[i].handle == h) return &frame.viewMaterials[i].material;
    return res.material(h);
}

void FramePlanner::plan(const Frame& frame, const CameraView& view, const RenderResources& res, ViewPlan& out) {
    planDraws(frame, view, res, out, false);
}

void FramePlanner::planCasters(const Frame& frame, const CameraView& view, const RenderResources& res, ViewPlan& out) {
    planDraws(frame, view, res, out, true);
}

void FramePlanner::planDraws(const Frame& frame, const CameraView& view, const RenderResources& res, ViewPlan& out,
                             bool castersOnly) {
    // Every output is reset here, so a reused plan keeps nothing from its last view.
    out.batches.clear();
    out.instances.clear();
    out.draws.clear();
    out.spriteBatches.clear();
    out.spriteVertices.clear();
    out.visible = out.culled = out.sprites = 0;
    out.triangles = 0;
    opaque_.clear();
    transparent_.clear();

    const ViewportRect& dr = view.drawRect;
    const bool cropped = dr.x > 0 || dr.y > 0 || dr.w < 1 || dr.h < 1;
    // The crop widens the drawn part to the whole of clip space, so the frustum test also rejects
    // draws that are in the view but outside drawRect.
    const Frustum frustum((cropped ? cropMatrix(dr) * view.projection : view.projection) * view.view);
    const glm::mat4 cameraToWorld = glm::inverse(view.view);
    const glm::vec3 eye(cameraToWorld[3]);
    const TextureHandle white = res.whiteTexture();
    const RenderTexture* target = view.target ? res.renderTexture(view.target) : nullptr;
    const float targetHeight = float(target ? target->height : frame.height) * view.viewport.h;
    // Taken from the uncropped projection, since cropping doesn't change a draw's size on screen.
    // At 720 pixels high and a 90 degree field of view this is 360, so a radius of 1 at depth 10
    // covers 36 pixels: the full mesh by default, but lit per vertex.
    const float pixelsPerUnit = 0.5f * targetHeight * std::abs(view.projection[1][1]);  // at depth 1
    // A perspective matrix has 0 in this corner and an orthographic one has 1, where size doesn't
    // depend on depth.
    const bool perspective = view.projection[3][3] == 0.0f;

    for (uint32_t i = 0; i < uint32_t(frame.meshes.size()); ++i) {
        const MeshDraw& d = frame.meshes[i];
        if (!((view.cullingMask >> (d.layer & 31u)) & 1u)) continue;
        const Mesh* mesh = res.mesh(d.mesh);
        if (!mesh || mesh->indices.empty()) continue;
        glm::vec3 centre(d.model * glm::vec4(mesh->bounds.center(), 1.0f));
        // The longest axis scales the radius, so a model stretched by (1, 3, 1) isn't culled while
        // its long side still shows.
        float scale = std::max({glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
                                glm::length(glm::vec3(d.model[2]))});
        if (frustum.outside(centre, mesh->bounds.radius() * scale)) {
            ++out.culled;
            continue;
        }
        // Camera space looks down -Z, hence the sign. The floor avoids dividing by zero or a
        // negative depth when the centre is at or behind the eye.
        const float depth = perspective ? std::max(-(view.view * glm::vec4(centre, 1.0f)).z, 1e-3f) : 1.0f;
        const float pixels = mesh->bounds.radius() * scale * pixelsPerUnit / depth;  // bounding radius on screen
        MeshHandle meshHandle = d.mesh;
        if (pixels < frame.coarseBelowPixels)
            if (MeshHandle coarse = res.coarseVersion(d.mesh, pixels < frame.coarsestBelowPixels ? 2 : 1))
                meshHandle = coarse;
        const Material* m = viewMaterial(frame, view, d.material, res);
        if (!m) m = &fallback_;
        // Tint alpha counts too: an opaque material tinted to 0.5 must be sorted and drawn as
        // transparent.
        const bool transparent = m->blend == BlendMode::Transparent || m->color.a * d.tint.a < 1.0f;
        if (castersOnly) {
            if (transparent || !m->castShadows || (m->shader != ShaderKind::Lit && m->shader != ShaderKind::Projected))
                continue;
            glm::vec3 delta = centre - eye;
            // The mesh alone makes a caster's key, so draws with different materials share a
            // batch.
            opaque_.push_back({uint64_t(meshHandle.index & 0xFFFFF), glm::dot(delta, delta), i, m, meshHandle});
            continue;
        }
        // Resolved before the key is built, so draws whose texture is missing batch with plain
        // white ones.
        TextureHandle tex = res.texture(m->mainTexture) ? m->mainTexture : white;
        // A world-mapped surface's detail is lost a few pixels across: its mean colour is enough.
        const bool detailOnly = m->worldMapped && m->shader == ShaderKind::Lit && tex != white &&
                                pixels < frame.vertexLitBelowPixels * 0.5f;
        if (detailOnly) tex = white;
        // Per-vertex lighting needs one side: the per-pixel shader flips the normal of back faces.
        const bool vertexLit = m->shader == ShaderKind::Lit && !m->doubleSided &&
                               (mesh->flatFaces || pixels < frame.vertexLitBelowPixels || view.pixelLightCount == 0);
        const bool perMaterial = m->shader == ShaderKind::Projected || m->shader == ShaderKind::Mirror;
        const bool worldMapped = m->worldMapped && tex != white;
        // From the top: shader 2 bits, two-sided 1, material 20, texture 20, vertex lighting 1,
        // world mapping 1, mesh 19. State that a batch can't vary per instance belongs here;
        // colour and UV scale travel with the instance, so the material counts only for the
        // shaders that need it whole.
        uint64_t key = (uint64_t(m->shader) << 62) | (uint64_t(m->doubleSided) << 61) |
                       (uint64_t(perMaterial ? (d.material.index + 1) & 0xFFFFF : 0) << 41) |
                       (uint64_t(tex.index & 0xFFFFF) << 21) | (uint64_t(vertexLit) << 20) |
                       (uint64_t(worldMapped) << 19) | uint64_t(meshHandle.index & 0x7FFFF);
        glm::vec3 delta = centre - eye;
        Item item{key, glm::dot(delta, delta), i, m, meshHandle, detailOnly};
        (transparent ? transparent_ : opaque_).push_back(item);
    }
    // Casters keep the frame's order within a mesh: a steady order for a steady scene.
    if (castersOnly)
        std::sort(opaque_.begin(), opaque_.end(),
                  [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.draw < b.draw; });
    else
        std::sort(opaque_.begin(), opaque_.end(),
                  [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.depth < b.depth; });
    // Blending needs far to near, so the key isn't sorted on; only transparent neighbours that
    // happen to match share a batch.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });

    auto emit = [&](const std::vector<Item>& items, bool transparent) {
        for (size_t k = 0; k < items.size(); ++k) {
            const Item& it = items[k];
            const MeshDraw& d = frame.meshes[it.draw];
            const Material& m = *it.material;
            if (k == 0 || it.key != items[k - 1].key || out.batches.empty() ||
                out.batches.back().transparent != transparent) {
                DrawBatch b;
                b.shader = m.shader;
                b.transparent = transparent;
                b.doubleSided = m.doubleSided;
                // A caster's key holds 20 bits of mesh index, which reach bit 19, so these flags
                // can't be read from it.
                b.vertexLit = !castersOnly && ((it.key >> 20) & 1u);
                b.worldMapped = !castersOnly && ((it.key >> 19) & 1u);
                b.mesh = it.mesh;
                b.texture = it.untextured || !res.texture(m.mainTexture) ? white : m.mainTexture;
                // Taken from the batch's first draw; unless the key includes the material, later
                // instances may have another.
                b.material = d.material;
                b.firstInstance = uint32_t(out.instances.size());
                out.batches.push_back(b);
            }
            DrawBatch& b = out.batches.back();
            InstanceData inst;
            inst.model = d.model;
            // The inverse transpose keeps normals perpendicular to the surface under uneven
            // scaling.
            glm::mat3 n = glm::inverseTranspose(glm::mat3(d.model));
            inst.normal0 = n[0];
            inst.normal1 = n[1];
            inst.normal2 = n[2];
            inst.color = m.color * d.tint;
            // Stands in for the dropped texture. The lookup can't be null here, as only a draw
            // whose texture was found is marked untextured.
            if (it.untextured) inst.color *= res.texture(m.mainTexture)->meanColor;
            inst.uvScaleOffset = glm::vec4(m.mainTextureScale, m.mainTextureOffset);
            out.instances.push_back(inst);
            out.draws.push_back(it.draw);
            ++b.instanceCount;
            uint64_t tris = res.mesh(it.mesh)->indices.size() / 3;
            b.triangles += tris;
            out.triangles += tris;
            ++out.visible;
        }
    };
    emit(opaque_, false);
    if (castersOnly) return;
    // Opaque batches front to back by their nearest draw (the first: instances are sorted so).
    batchOrder_.clear();
    // Each opaque item made exactly one instance, so adding up instance counts steps k to the
    // first item of each batch.
    for (uint32_t b = 0, k = 0; b < uint32_t(out.batches.size()); k += out.batches[b].instanceCount, ++b)
        batchOrder_.push_back({opaque_[k].depth, b});
    std::sort(batchOrder_.begin(), batchOrder_.end());
    batchScratch_.clear();
    for (const auto& [depth, b] : batchOrder_) batchScratch_.push_back(out.batches[b]);
    // Only the batches move; the instances stay put because each batch stores its first index.
    // This must come before the transparent batches are added.
    out.batches.swap(batchScratch_);
    emit(transparent_, true);

    // Sprites: back to front, the always-on-top ones last.
    sprites_.clear();
    for (uint32_t i = 0; i < uint32_t(frame.sprites.size()); ++i) {
        const SpriteDraw& s = frame.sprites[i];
        if (!((view.cullingMask >> (s.layer & 31u)) & 1u)) continue;
        // Half the diagonal bounds the quad however it turns: a 3 by 4 sprite is tested with
        // radius 2.5.
        if (frustum.outside(s.position, 0.5f * glm::length(s.size))) continue;
        glm::vec3 delta = s.position - eye;
        // The huge offset puts these after all ordinary sprites in the descending sort.
        sprites_.push_back({glm::dot(delta, delta) - (s.alwaysOnTop ? 1e30f : 0.0f), i});
    }
    std::sort(sprites_.begin(), sprites_.end(),
              [](const SpriteItem& a, const SpriteItem& b) { return a.depth > b.depth; });
    glm::vec3 camRight = glm::normalize(glm::vec3(cameraToWorld[0]));
    glm::vec3 camUp = glm::normalize(glm::vec3(cameraToWorld[1]));
    glm::vec3 flatRight = glm::vec3(camRight.x, 0, camRight.z);
    // A camera rolled onto its side has a vertical right axis, which flattens to nothing and can't
    // be normalised.
    flatRight = glm::length(flatRight) > 1e-5f ? glm::normalize(flatRight) : glm::vec3(1, 0, 0);
    for (const SpriteItem& si : sprites_) {
        const SpriteDraw& s = frame.sprites[si.sprite];
        TextureHandle tex = res.texture(s.texture) ? s.texture : white;
        if (out.spriteBatches.empty() || out.spriteBatches.back().texture != tex ||
            out.spriteBatches.back().alwaysOnTop != s.alwaysOnTop) {
            // The start is counted in quads, four vertices each.
            out.spriteBatches.push_back({tex, s.alwaysOnTop, uint32_t(out.spriteVertices.size() / 4), 0});
        }
        glm::vec3 right = (s.billboard == Billboard::Upright ? flatRight : camRight) * (s.size.x * 0.5f);
        glm::vec3 up = (s.billboard == Billboard::Upright ? glm::vec3(0, 1, 0) : camUp) * (s.size.y * 0.5f);
        uint8_t c[4] = {toByte(s.color.r), toByte(s.color.g), toByte(s.color.b), toByte(s.color.a)};
        auto vert = [&](glm::vec3 p, float u, float v) {
            out.spriteVertices.push_back({p.x, p.y, p.z, u, v, c[0], c[1], c[2], c[3]});
        };
        // Corners run bottom-left, bottom-right, top-right, top-left; whatever indexes the quads
        // relies on this order.
        vert(s.position - right - up, s.uv.x, s.uv.y);
        vert(s.position + right - up, s.uv.z, s.uv.y);
        vert(s.position + right + up, s.uv.z, s.uv.w);
        vert(s.position - right + up, s.uv.x, s.uv.w);
        ++out.spriteBatches.back().quadCount;
        ++out.sprites;
    }
}

}  // namespace eng::render
