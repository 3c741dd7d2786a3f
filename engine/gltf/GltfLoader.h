#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <optional>
#include <string>
#include <vector>

namespace eng::gltf {

// One drawable piece of a model: a mesh in the model's frame and the material it is drawn with
// (its name, base colour factor, blend mode and sidedness; textures are not read).
struct Primitive {
    std::string name;  // the glTF mesh's name
    render::Mesh mesh;
    render::Material material;
};

struct Model {
    std::vector<Primitive> primitives;
};

// Reads a .gltf or .glb file: every triangle primitive of every mesh that the nodes of the default
// scene (or, without one, of the first) place, their transforms baked in. Normals missing from the
// file are made from the triangles, missing uvs are zero, a primitive without indices is indexed in
// order; points and lines are left out. A missing or malformed file, or an accessor that reads
// outside its buffer, is one error line and no model.
std::optional<Model> load(const std::string& path);

}  // namespace eng::gltf
