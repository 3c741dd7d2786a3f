/*
 * Loads small glTF files written to a temporary folder and checks the resulting mesh and material,
 * or the refusal. quadFile produces the JSON text with two replaceable parts, the node's members
 * and the index count, so that one template serves the good, the mirrored and most of the broken
 * files. A test passes that text through write() to get a path, loads it, and then counts the
 * error lines that the fixture's trace captured.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gltf/GltfLoader.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A unit quad in XY of two triangles (positions, normals, uvs, six 16-bit indices) in one embedded
// buffer, on a node moved by `translation`, with a material of a base colour.
std::string quadFile(const std::string& node = R"("translation": [2, 0, 0])", const std::string& indexCount = "6") {
    // The views follow one another: 4 positions of 12 bytes, 4 normals of 12, 4 uvs of 8 and 6
    // indices of 2 make 48 + 48 + 32 + 12 = 140 bytes. The node text is pasted after a comma, so
    // it must be JSON members without a trailing comma. The count is text so that a number too
    // large for an int can be tried.
    return R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, )" +
           node + R"(}],
  "meshes": [{"name": "Quad", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
  "materials": [{"name": "Coral", "doubleSided": true, "pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.4, 0.45, 1.0]}}],
  "buffers": [{"byteLength": 140, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAACAPwAAgD8AAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAgD8AAIA/AACAPwAAgD8AAAAAAAAAAAAAAAAAAAEAAgAAAAIAAwA="}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 48},
    {"buffer": 0, "byteOffset": 48, "byteLength": 48},
    {"buffer": 0, "byteOffset": 96, "byteLength": 32},
    {"buffer": 0, "byteOffset": 128, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": )" +
           indexCount + R"(, "type": "SCALAR"}]
})";
}

class GltfLoader : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        trace.captureInMemory(true);
        // The process id keeps test processes that run at the same time from deleting each other's
        // files in TearDown.
        dir = std::filesystem::temp_directory_path() / ("gltf-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is handed to the loader.
        std::ofstream(path) << text;
        return path;
    }
    int errors() const {
        int n = 0;
        // Adds 1 for an entry whose level is "error"; an entry without a level reads as an empty
        // string and adds 0.
        for (const auto& e : trace.capturedOfType("log")) n += e.value("level", std::string()) == "error";
        return n;
    }
    eng::Trace trace;
    // Takes a reference to trace, so it must be declared after it; members are destroyed in
    // reverse order, which ends this one first.
    eng::Log::ToTrace logs{trace};
    std::filesystem::path dir;
};

TEST_F(GltfLoader, ReadsTheVerticesIndicesAndBaseColourOfAQuadWithItsNodeMoveBakedIn) {
    std::optional<eng::gltf::Model> model = eng::gltf::load(write("quad.gltf", quadFile()));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->primitives.size(), 1u);
    const eng::gltf::Primitive& p = model->primitives[0];
    EXPECT_EQ(p.name, "Quad");
    // The file's x runs from 0 to 1, and the node's translation of 2 turns that into 2 to 3.
    const std::vector<glm::vec3> corners{{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
    EXPECT_EQ(p.mesh.positions, corners);
    EXPECT_EQ(p.mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(p.mesh.normals, std::vector<glm::vec3>(4, glm::vec3(0, 0, 1)));
    EXPECT_EQ(p.mesh.uvs[0], glm::vec2(0, 0)) << "glTF's top-left (0,1) is our bottom-left";
    EXPECT_EQ(p.mesh.uvs[2], glm::vec2(1, 1));
    EXPECT_TRUE(p.mesh.isValid());
    EXPECT_EQ(p.mesh.bounds.min, glm::vec3(2, 0, 0));
    EXPECT_EQ(p.mesh.bounds.max, glm::vec3(3, 1, 0));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(p.material.color, glm::vec4(0.9f, 0.4f, 0.45f, 1), 1e-6f)));
    EXPECT_EQ(p.material.name, "Coral");
    EXPECT_TRUE(p.material.doubleSided);
    EXPECT_EQ(p.material.blend, eng::render::BlendMode::Opaque);
    EXPECT_EQ(errors(), 0);
}

// A mirroring node keeps the triangles' fronts facing out: the winding is turned over with it.
TEST_F(GltfLoader, AMirroringNodeKeepsTheFrontFacesInFront) {
    std::optional<eng::gltf::Model> model = eng::gltf::load(write("mirrored.gltf", quadFile(R"("scale": [-1, 1, 1])")));
    ASSERT_TRUE(model);
    const eng::render::Mesh& m = model->primitives[0].mesh;
    // With x negated, corners 0, 1, 2 lie at (0,0), (-1,0), (-1,1). In that order their cross
    // product has z = -1, against a normal of +1, so the dot product is positive only if the
    // loader reorders the indices.
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[t]]), 0) << "triangle " << t / 3;
    }
}

struct Broken {
    const char* name;
    std::string text;
};

class GltfLoaderBroken : public GltfLoader, public testing::WithParamInterface<Broken> {};

// Whatever is wrong with the file, the loader says so in one error line and gives no model.
TEST_P(GltfLoaderBroken, IsOneErrorLineAndNoModel) {
    // The case named NoFile is given a path that nothing was written to, and its text is not used.
    std::string path = std::string(GetParam().name) == "NoFile" ? (dir / "missing.gltf").string()
                                                                : write("broken.gltf", GetParam().text);
    EXPECT_FALSE(eng::gltf::load(path));
    EXPECT_EQ(errors(), 1);
}

// Sixty indices need 120 bytes from offset 128, beyond the 140 in the buffer. 9223372036854775809
// is 2^63 + 1: times 2 bytes it wraps in 64 bits to 2, so a check on the product alone would
// accept it. The node that is its own child would send an unguarded walk of the tree round without
// end.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFault, GltfLoaderBroken,
    testing::Values(Broken{"NotJson", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": ["}, Broken{"Empty", ""},
                    Broken{"IndicesPastTheBuffer", quadFile(R"("translation": [0, 0, 0])", "60")},
                    Broken{"IndexCountThatWrapsTheSizeRound",
                           quadFile(R"("translation": [0, 0, 0])", "9223372036854775809")},
                    Broken{"ChildNodeNotThere", quadFile(R"("translation": [0, 0, 0], "children": [9])")},
                    Broken{"NodeItsOwnChild", quadFile(R"("translation": [0, 0, 0], "children": [0])")},
                    Broken{"NoFile", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
