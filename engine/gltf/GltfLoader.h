#pragma once
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Resources.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng::gltf {

// A blend shape: how far each vertex of its primitive moves at weight 1.
struct MorphTarget {
    std::string name;                       // from the mesh's extras.targetNames, when the file names them
    std::vector<glm::vec3> positionDeltas;  // one per vertex, in the model's frame (node transforms baked in)
};

// One drawable piece of a model: a mesh in the model's frame and the material it is drawn with
// (its name, base colour factor, blend mode and sidedness; the base colour texture is
// `baseColorTexture`, which addTextures turns into the material's main texture).
struct Primitive {
    std::string name;  // the glTF mesh's name
    render::Mesh mesh;
    render::Material material;
    int baseColorTexture = -1;  // an index into Model::textures; none: untextured
    std::vector<MorphTarget> morphTargets;
    std::vector<float> weights;  // the mesh's default weight of each target (0 where the file gives none)

    // The mesh with every target's deltas added at its weight (a missing weight counts as 0, one
    // past the targets is ignored) and its bounds made anew; normals stay the rest pose's.
    render::Mesh blended(std::span<const float> weights) const;
};

// A decoded base colour texture (RGBA8, rows from the top) with its sampler mapped.
struct Texture {
    std::string name;  // the glTF image's name, else its uri
    render::Image image;
    render::TextureSampling sampling;
};

struct Model {
    std::vector<Primitive> primitives;
    std::vector<Texture> textures;
};

// Reads a .gltf or .glb file: every triangle primitive of every mesh that the nodes of the default
// scene (or, without one, of the first) place, their transforms baked in, with their morph targets
// and the base colour textures of their materials (PNG, uv set 0, from the .glb, a data: URI or a
// file in the model's own folder). Accessors may be sparse or hold normalized integers where glTF
// allows them (uvs, morph deltas). Normals missing from the file are made from the triangles,
// missing uvs are zero, a primitive without indices is indexed in order; points and lines are
// left out. A missing or malformed file, a buffer outside the model's folder, or an accessor that
// reads outside its buffer, is one error line and no model. A texture that cannot be had (a missing,
// broken or non-PNG image, a bad index, an image past its buffer's end, a path outside the model's
// folder) is one error line and leaves its primitives untextured.
std::optional<Model> load(const std::string& path);

// The same for the bytes of a file (a .glb is known by its header) whose files beside it are in
// `folder`; `label` names it in the log.
std::optional<Model> parse(const uint8_t* data, size_t size, const std::string& folder, const std::string& label);

// Adds the model's textures to `resources` and sets each primitive's material's main texture to
// its base colour texture; the handles, in the order of Model::textures.
std::vector<render::TextureHandle> addTextures(Model& model, render::RenderResources& resources);

}  // namespace eng::gltf
