// Model files come from artists: any bytes, read as a .gltf or .glb in a folder holding one picture,
// either load to a model whose every mesh is whole (triangles, indices in range, attributes and
// morph deltas one per vertex, blended as whole) and whose textures are decoded pictures that its
// primitives index, or fail with an error line.
#include "engine/gltf/GltfLoader.h"
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

using fuzzsupport::check;

namespace {

// A folder with a picture that a file may name as "tex.png", written once per process (renamed
// into place, so two processes never see half of it).
const std::string& folder() {
    static const std::string path = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "familyday-gltf-fuzz";
        std::filesystem::create_directories(dir);
        const std::string part = (dir / ("tex.png." + std::to_string(::getpid()))).string();
        eng::render::savePng(part, eng::render::Image(2, 2, 0x336699ffu));
        std::filesystem::rename(part, dir / "tex.png");
        return dir.string();
    }();
    return path;
}

void checkMesh(const eng::render::Mesh& m, const std::string& what) {
    check(m.indices.size() % 3 == 0, what + ": an index count not a multiple of 3");
    for (uint32_t i : m.indices) check(i < m.vertexCount(), what + ": an index out of range");
    check(m.normals.size() == m.vertexCount() && m.uvs.size() == m.vertexCount(),
          what + ": attributes not one per vertex");
    check(m.isValid(), what + ": not a valid mesh");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = folder();
    fuzzsupport::startInput();
    std::optional<eng::gltf::Model> model = eng::gltf::parse(data, size, dir, "fuzz.gltf");
    if (!model) {
        check(!fuzzsupport::errorLines().empty(), "no model and no error line");
        return 0;
    }
    for (const eng::gltf::Texture& t : model->textures)
        check(!t.image.isEmpty() && t.image.width <= 2048 && t.image.height <= 2048 &&
                  t.image.pixels.size() == size_t(t.image.width) * size_t(t.image.height) * 4,
              "a texture that is not a whole picture");
    for (const eng::gltf::Primitive& p : model->primitives) {
        checkMesh(p.mesh, "a primitive");
        check(p.baseColorTexture >= -1 && p.baseColorTexture < static_cast<int>(model->textures.size()),
              "a texture index out of range");
        check(p.weights.size() == p.morphTargets.size(), "weights not one per morph target");
        for (const eng::gltf::MorphTarget& t : p.morphTargets)
            check(t.positionDeltas.size() == p.mesh.vertexCount(), "morph deltas not one per vertex");
        const eng::render::Mesh blended = p.blended(p.weights);
        check(blended.vertexCount() == p.mesh.vertexCount(), "blending changed the vertex count");
        checkMesh(blended, "a blended primitive");
    }
    return 0;
}
