/*
 * Writes a small textured, morphing quad in three glTF packagings, loads it and checks textures,
 * sampling, morph targets, number formats and error lines. QuadFiles holds the JSON, the buffer
 * and the picture as public data: its constructor fills them, a test may then alter them, and
 * write() turns them into files. Alterations therefore have to come before write(), whose returned
 * path goes to the loader. The shared fixture supplies a temporary folder and a trace from which
 * errors() picks the error texts. Broken pictures are expected to cost only the texture, while
 * broken geometry costs the whole model.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/gltf/GltfLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Resources.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// How the fixture's buffer and picture travel: files beside the .gltf, data: uris inside it, or
// chunks of a .glb.
enum class Form { SideFiles, DataUris, Glb };

// Packs three bytes into a 24-bit number and writes it as four 6-bit digits, highest first. Bytes
// missing from the last group count as zero bits, and '=' takes the place of the digits that would
// hold nothing: the single byte 'a' (97) gives 97 >> 2 = 24, 'Y', then (97 & 3) << 4 = 16, 'Q', so
// "YQ==". Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Binary mode keeps line-end translation from altering the PNG's bytes. A file that cannot be
// opened gives an empty vector.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes with this statement, so the bytes are on file when the function
// returns. It creates no folders; the caller has to.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 2x2 picture: red, green on the top row; blue, white below.
eng::render::Image picture() {
    eng::render::Image image(2, 2);
    // Written as red, green, blue, alpha from the highest byte down. The shift 24 - 8 * c picks
    // channel c, so 0xff0000ff becomes the bytes 255, 0, 0, 255 whatever the machine's byte order.
    const uint32_t colours[4] = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffffffffu};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) image.pixels[size_t(i) * 4 + c] = uint8_t(colours[i] >> (24 - 8 * c));
    return image;
}

// A unit quad with uvs and one morph target ("Open", default weight 0.5, lifting vertex 2 by
// (0,0,1)), placed twice: at the origin and moved by (5,0,0) at scale 2. Its material "Painted"
// has a base colour factor and texture 0: image 0 through a nearest, clamping sampler.
class QuadFiles {
public:
    // Prepares the model in memory; the only file it makes is a scratch PNG that it removes again.
    // The parameter form is read here for how the picture is referenced, and form_ later in
    // write() for how things are stored.
    QuadFiles(fs::path folder, Form form) : folder_(std::move(folder)), form_(form) {
        fs::create_directories(folder_);
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        // In glTF v grows down the picture, so vertex 0, the quad's lower left corner, has v = 1.
        const float uvs[] = {0, 1, 1, 1, 1, 0, 0, 0};
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        // Three floats a vertex: vertex 2 starts at index 6, so the 1 at index 8 is its z.
        const float deltas[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        // nlohmann makes an object of a braced list whose elements are all pairs starting with a
        // string, and an array of other lists. The additional pair of braces around a single
        // object is what makes it an array of one; dropping it changes the file's structure.
        doc = {{"asset", {{"version", "2.0"}}},
               {"scene", 0},
               {"scenes", {{{"nodes", {0, 1}}}}},
               {"nodes", {{{"mesh", 0}}, {{"mesh", 0}, {"translation", {5, 0, 0}}, {"scale", {2, 2, 2}}}}},
               {"meshes",
                {{{"name", "Lid"},
                  {"weights", {0.5}},
                  {"extras", {{"targetNames", {"Open"}}}},
                  {"primitives",
                   {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}},
                     {"indices", 2},
                     {"material", 0},
                     {"targets", {{{"POSITION", 3}}}}}}}}}},
               {"materials",
                {{{"name", "Painted"},
                  {"pbrMetallicRoughness",
                   {{"baseColorFactor", {1, 0.5, 0.5, 1}}, {"baseColorTexture", {{"index", 0}}}}}}}},
               {"textures", {{{"source", 0}, {"sampler", 0}}}},
               {"samplers", {{{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}}},
               {"images", json::array()},
               {"bufferViews", json::array()},
               {"accessors", json::array()}};
        // The order of these four calls fixes the indices that the JSON above and the tests below
        // use: accessor and view 0 are positions, 1 uvs, 2 indices, 3 morph deltas.
        accessor(view(positions, sizeof positions), 5126, 4, "VEC3");
        accessor(view(uvs, sizeof uvs), 5126, 4, "VEC2");
        accessor(view(indices, sizeof indices), 5123, 6, "SCALAR");
        accessor(view(deltas, sizeof deltas), 5126, 4, "VEC3");
        // savePng writes to a path, so the encoded bytes are fetched by way of a file. It is
        // removed so that it does not stay behind in the model's folder.
        const fs::path scratch = folder_ / "scratch.png";
        eng::render::savePng(scratch.string(), picture());
        png = readBytes(scratch);
        fs::remove(scratch);
        // In the .glb form the picture is copied into the buffer here as view 4, so changing png
        // afterwards has no effect on it; a test has to alter the view instead. In the other forms
        // write() reads png later.
        if (form == Form::Glb) {
            doc["images"].push_back({{"bufferView", view(png.data(), png.size())}, {"mimeType", "image/png"}});
        } else {
            // For a data uri this is just the prefix. write() adds the encoded picture if the uri
            // still equals it, so a uri that a test has put in its place is kept.
            doc["images"].push_back({{"uri", form == Form::SideFiles ? "tex.png" : "data:image/png;base64,"}});
        }
        // A placeholder: the length is filled in by write(), since a test may still append views.
        doc["buffers"] = {{{"byteLength", 0}}};
    }

    // Writes the files as the form has them (a picture spoiled to no bytes is left out) and returns
    // the model's path.
    std::string write() {
        // Taken now, after the test's changes, so that the declared length matches the bytes. The
        // quad alone needs 48 + 32 + 12 + 48 = 140.
        doc["buffers"][0]["byteLength"] = bin.size();
        if (form_ == Form::SideFiles) {
            doc["buffers"][0]["uri"] = bufferUri;
            // A bufferUri of "../quad.bin" really puts the file outside the model's folder, so a
            // refusal cannot be explained by the file being absent.
            writeBytes(folder_ / bufferUri, bin);
            if (!png.empty()) writeBytes(folder_ / "tex.png", png);
        } else if (form_ == Form::DataUris) {
            doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(bin);
            json& image = doc["images"][0];
            if (image.contains("uri") && image["uri"] == "data:image/png;base64,")
                image["uri"] = image["uri"].get<std::string>() + base64(png);
        }
        if (form_ != Form::Glb) {
            std::ofstream(folder_ / "quad.gltf") << doc.dump();
            return (folder_ / "quad.gltf").string();
        }
        // A .glb needs chunks whose lengths are multiples of 4. JSON is padded with spaces, which
        // a parser skips, and binary data with zeros.
        std::string text = doc.dump();
        while (text.size() % 4) text += ' ';
        std::vector<uint8_t> chunk = bin;
        while (chunk.size() % 4) chunk.push_back(0);
        std::vector<uint8_t> file;
        // Writes the lowest byte first, as .glb requires on any machine: 2 becomes 2, 0, 0, 0.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
        };
        file.insert(file.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // The whole file: a 12-byte header, then two chunks with 8 bytes of length and type before
        // their data. A text of 1000 and a buffer of 140 bytes give 12 + 8 + 1000 + 8 + 140 =
        // 1168.
        u32(uint32_t(12 + 8 + text.size() + 8 + chunk.size()));
        u32(uint32_t(text.size()));
        u32(0x4E4F534A);
        file.insert(file.end(), text.begin(), text.end());
        // The overstatement goes into the chunk's own length alone. The total above stays true, so
        // the loader has to compare the chunk with the end of the file to notice.
        u32(uint32_t(chunk.size()) + binChunkOverstated);
        u32(0x004E4942);
        file.insert(file.end(), chunk.begin(), chunk.end());
        writeBytes(folder_ / "quad.glb", file);
        return (folder_ / "quad.glb").string();
    }

    json doc;
    std::vector<uint8_t> bin;
    // The encoded picture. Emptying it makes write() leave out tex.png in the side-file form,
    // which is how a missing picture is staged.
    std::vector<uint8_t> png;
    std::string bufferUri = "quad.bin";  // of a side file, written where it points
    uint32_t binChunkOverstated = 0;     // a .glb whose binary chunk claims more bytes than it has

    // Appends bytes to the buffer and a view of them; the view's index.
    int view(const void* data, size_t size) {
        // The offset is taken before the bytes go in, and the padding comes after them, so the
        // next view starts at a multiple of 4. The view's own length leaves the padding out: a
        // 2-byte index occupies 4 bytes but is declared as 2.
        const size_t offset = bin.size();
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        while (bin.size() % 4) bin.push_back(0);
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        return int(doc["bufferViews"].size()) - 1;
    }

private:
    // Writes no byteOffset, so the accessor starts where its view does. Tests that want another
    // start add the key themselves.
    void accessor(int view, int componentType, int count, const char* type) {
        doc["accessors"].push_back(
            {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
    }
    fs::path folder_;
    Form form_;
};

// Writes the morph target as sparse: vertex 2's delta alone, over zeros or over no buffer view.
void sparseDeltas(QuadFiles& f, bool overZeros);

class GltfTextures : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        trace.captureInMemory(true);
        // The process id keeps test processes that run at once out of each other's folders, which
        // TearDown deletes whole.
        dir = fs::temp_directory_path() / ("gltf-textures-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns the texts, not just a count, so that tests can check what a line says. Entries of
    // other levels are left out.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : trace.capturedOfType("log"))
            if (e.value("level", std::string()) == "error") out.push_back(e.value("text", std::string()));
        return out;
    }
    eng::Trace trace;
    // Bound to trace, so it has to be declared after it and is destroyed before it.
    eng::Log::ToTrace logs{trace};
    fs::path dir;
};

struct FormCase {
    const char* name;
    Form form;
};

class GltfTextureForms : public GltfTextures, public testing::WithParamInterface<FormCase> {};

// Wherever the picture travels, both placements of the quad draw it through the engine's own
// material and texture resources, with the file's sampler and base colour factor.
TEST_P(GltfTextureForms, TheBaseColourTextureReachesTheMaterialsMainTexture) {
    QuadFiles files(dir / "model", GetParam().form);
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    // The streamed part is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
    ASSERT_EQ(model->textures.size(), 1u) << "one texture, shared by both placements";
    const eng::gltf::Texture& t = model->textures[0];
    EXPECT_EQ(t.image.width, 2);
    EXPECT_EQ(t.image.pixels, picture().pixels);
    EXPECT_FALSE(t.sampling.linear);
    EXPECT_FALSE(t.sampling.repeat);
    EXPECT_FALSE(t.sampling.mipmaps);

    eng::render::RenderResources resources;
    // Two steps: load leaves an index into model->textures on the primitive, and addTextures
    // registers the pictures and puts the resulting handles into the materials. The loop below
    // checks both ends of that link.
    std::vector<eng::render::TextureHandle> handles = eng::gltf::addTextures(*model, resources);
    ASSERT_EQ(handles.size(), 1u);
    ASSERT_EQ(model->primitives.size(), 2u);
    for (const eng::gltf::Primitive& p : model->primitives) {
        EXPECT_EQ(p.baseColorTexture, 0);
        EXPECT_EQ(p.material.mainTexture, handles[0]);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(p.material.color, glm::vec4(1, 0.5f, 0.5f, 1), 1e-6f)));
    }
    const eng::render::Texture* added = resources.texture(handles[0]);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->image.pixels, picture().pixels);
    EXPECT_FALSE(added->sampling.repeat);
    // Vertex 3 sits at glTF uv (0,0), the picture's top-left (red): our uv (0,1), the top row on the GPU.
    EXPECT_EQ(model->primitives[0].mesh.uvs[3], glm::vec2(0, 1));
}

// gtest accepts only letters, digits and underscores in a case name, so the names are written as
// one word; the lambda shows them in place of a number.
INSTANTIATE_TEST_SUITE_P(EveryWayAPictureTravels, GltfTextureForms,
                         testing::Values(FormCase{"FileBesideTheModel", Form::SideFiles},
                                         FormCase{"DataUri", Form::DataUris}, FormCase{"GlbChunk", Form::Glb}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SamplerCase {
    const char* name;
    // Null removes the texture's sampler key, while an empty object keeps a sampler that sets
    // nothing. Both are expected to give the defaults.
    json sampler;  // null: the texture names none
    eng::render::TextureSampling expected;
};

class GltfSamplers : public GltfTextures, public testing::WithParamInterface<SamplerCase> {};

TEST_P(GltfSamplers, MapToTheEnginesSampling) {
    QuadFiles files(dir / "model", Form::DataUris);
    if (GetParam().sampler.is_null())
        files.doc["textures"][0].erase("sampler");
    else
        files.doc["samplers"][0] = GetParam().sampler;
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->textures.size(), 1u);
    const eng::render::TextureSampling& s = model->textures[0].sampling;
    const eng::render::TextureSampling& e = GetParam().expected;
    // Compared setting by setting, so a failure names the one that differs.
    EXPECT_EQ(s.linear, e.linear);
    EXPECT_EQ(s.repeat, e.repeat);
    EXPECT_EQ(s.mipmaps, e.mipmaps);
}

// A wrap or filter key that is left out falls back to the default. The engine's sampling has a
// single repeat flag for both axes, so the case with different wrapS and wrapT values shows which
// way it goes: repeating.
INSTANTIATE_TEST_SUITE_P(
    OfTheFile, GltfSamplers,
    testing::Values(SamplerCase{"NoneIsTheDefaultRepeatingSmoothAndMipmapped", nullptr, {true, true, true}},
                    SamplerCase{"AnEmptyOneIsTheDefaultToo", json::object(), {true, true, true}},
                    SamplerCase{"NearestAndClamped",
                                {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}},
                                {false, false, false}},
                    SamplerCase{"TrilinearOneAxisMirroredRepeats",
                                {{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 33648}, {"wrapT", 33071}},
                                {true, true, true}},
                    SamplerCase{
                        "NearestMipmapsWithoutAMagnificationFilter", {{"minFilter", 9984}}, {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each fault in how a picture is had is one error line saying what, and the model loads untextured.
struct BadCase {
    const char* name;
    Form form;
    // Runs after the constructor and before write(). outside is a good picture in the parent of
    // the model's folder, for cases that try to reach it.
    std::function<void(QuadFiles&, const fs::path& outside)> spoil;
    const char* lineSays;
};

class GltfBadTextures : public GltfTextures, public testing::WithParamInterface<BadCase> {};

TEST_P(GltfBadTextures, AreOneLineAndTheModelLoadsUntextured) {
    QuadFiles files(dir / "model", GetParam().form);
    // A good picture outside the model's folder: reading it would make the texture.
    writeBytes(dir / "tex.png", files.png);
    // The spoiler gets the files while they are still in memory; the next line writes them out.
    GetParam().spoil(files, dir / "tex.png");
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->primitives.size(), 2u);
    EXPECT_TRUE(model->textures.empty());
    eng::render::RenderResources resources;
    // Called although there are no textures, to show that it leaves the materials without a main
    // texture.
    eng::gltf::addTextures(*model, resources);
    for (const eng::gltf::Primitive& p : model->primitives) {
        EXPECT_EQ(p.baseColorTexture, -1);
        EXPECT_FALSE(p.material.mainTexture);
        // The six indices still make two triangles: a bad picture must not cost geometry.
        EXPECT_EQ(p.mesh.triangleCount(), 2u);
    }
    std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u) << "one line, though two placements share the material";
    EXPECT_NE(lines[0].find(GetParam().lineSays), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("untextured"), std::string::npos) << lines[0];
}

// The three uri cases all point at a good picture that exists, so following the uri would give a
// texture and fail the test. "%2E%2E" decodes to "..", which means the folder check has to judge
// the decoded path.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFault, GltfBadTextures,
    testing::Values(BadCase{"MissingImage", Form::SideFiles, [](QuadFiles& f, const fs::path&) { f.png.clear(); },
                            "is not there"},
                    BadCase{"BrokenImage", Form::SideFiles,
                            [](QuadFiles& f, const fs::path&) {
                                f.png.assign({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
                            },
                            "is not a PNG"},
                    BadCase{"ImageCutShort", Form::Glb,
                            [](QuadFiles& f, const fs::path&) {
                                // Finds the picture's view through the image entry, so this keeps
                                // working if the number of views before it changes.
                                json& v = f.doc["bufferViews"][f.doc["images"][0]["bufferView"].get<int>()];
                                // Half the length still lies inside the buffer, so the range check
                                // passes and the PNG decoder has to notice the cut.
                                v["byteLength"] = v["byteLength"].get<int>() / 2;
                            },
                            "is not a PNG"},
                    BadCase{"TextureIndexOutOfRange", Form::DataUris,
                            [](QuadFiles& f, const fs::path&) {
                                // The file has one texture, index 0.
                                f.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"] = 5;
                            },
                            "names texture 5"},
                    BadCase{"ImageIndexOutOfRange", Form::DataUris,
                            [](QuadFiles& f, const fs::path&) { f.doc["textures"][0]["source"] = 3; }, "names image 3"},
                    BadCase{"SecondUvSet", Form::DataUris,
                            [](QuadFiles& f, const fs::path&) {
                                // The quad has just TEXCOORD_0, so set 1 has no coordinates to
                                // use.
                                f.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["texCoord"] = 1;
                            },
                            "uv set 1"},
                    BadCase{"ImagePastTheEndOfItsBuffer", Form::Glb,
                            [](QuadFiles& f, const fs::path&) {
                                json& v = f.doc["bufferViews"][f.doc["images"][0]["bufferView"].get<int>()];
                                // The picture is the last view in the buffer, so 4096 bytes more
                                // are certain to run past its end.
                                v["byteLength"] = v["byteLength"].get<int>() + 4096;
                            },
                            "reads past the end of its buffer"},
                    BadCase{"UriUpOutOfTheFolder", Form::SideFiles,
                            [](QuadFiles& f, const fs::path&) { f.doc["images"][0]["uri"] = "../tex.png"; },
                            "outside the model's folder"},
                    BadCase{"PercentEncodedUriUpOutOfTheFolder", Form::SideFiles,
                            [](QuadFiles& f, const fs::path&) { f.doc["images"][0]["uri"] = "%2E%2E/tex.png"; },
                            "outside the model's folder"},
                    BadCase{"AbsoluteUri", Form::SideFiles,
                            [](QuadFiles& f, const fs::path& outside) { f.doc["images"][0]["uri"] = outside.string(); },
                            "outside the model's folder"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GltfTextures, APictureInASubfolderOfTheModelsFolderIsRead) {
    QuadFiles files(dir / "model", Form::SideFiles);
    fs::create_directories(dir / "model" / "maps");
    writeBytes(dir / "model" / "maps" / "lid paint.png", files.png);
    // "%20" has to be decoded to the space in the name on disk. The encoded name does not exist as
    // a file, so using it undecoded would find no picture.
    files.doc["images"][0]["uri"] = "maps/lid%20paint.png";
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->textures.size(), 1u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(GltfTextures, ASamplerThatIsNotThereIsOneLineAndTheDefaultSampling) {
    QuadFiles files(dir / "model", Form::DataUris);
    // The file has one sampler, index 0. Unlike a bad image, this fault keeps the texture, and the
    // one error line names the sampler.
    files.doc["textures"][0]["sampler"] = 4;
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->textures.size(), 1u);
    EXPECT_TRUE(model->textures[0].sampling.repeat);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("sampler 4"), std::string::npos);
}

// Faults in what the geometry needs leave no model, in one error line.
struct NoModelCase {
    const char* name;
    Form form;
    // Runs before write(), so it can change the JSON, the buffer or the way the files are packed.
    std::function<void(QuadFiles&)> spoil;
    const char* lineSays;
};

class GltfNoModel : public GltfTextures, public testing::WithParamInterface<NoModelCase> {};

TEST_P(GltfNoModel, IsOneErrorLine) {
    QuadFiles files(dir / "model", GetParam().form);
    GetParam().spoil(files);
    EXPECT_FALSE(eng::gltf::load(files.write()));
    std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(GetParam().lineSays), std::string::npos) << lines[0];
}

// The deltas occupy bytes 92 to 140 of the buffer, so an offset of 4000 lies far outside it. A
// count of 3 leaves one of the 4 vertices without a delta. The uv case changes the component type
// without marking the values as normalized, and such integers are refused, not read as if they
// were floats.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFault, GltfNoModel,
    testing::Values(NoModelCase{"BufferUpOutOfTheFolder", Form::SideFiles,
                                [](QuadFiles& f) { f.bufferUri = "../quad.bin"; }, "outside the model's folder"},
                    NoModelCase{"BinaryChunkPastTheEndOfTheFile", Form::Glb,
                                [](QuadFiles& f) { f.binChunkOverstated = 8; }, "past the end of the file"},
                    NoModelCase{"MorphTargetShorterThanItsPositions", Form::DataUris,
                                [](QuadFiles& f) { f.doc["accessors"][3]["count"] = 3; }, "morph target"},
                    NoModelCase{"MorphTargetPastItsBuffer", Form::DataUris,
                                [](QuadFiles& f) { f.doc["accessors"][3]["byteOffset"] = 4000; },
                                "reads past its buffer"},
                    NoModelCase{"SparseIndexOutOfRange", Form::DataUris,
                                [](QuadFiles& f) {
                                    // Has to come first: it creates the sparse entry that the
                                    // lines below alter.
                                    sparseDeltas(f, false);
                                    // The accessor has 4 elements, numbered 0 to 3, so 4 is the
                                    // first index out of range.
                                    const uint16_t far = 4;
                                    f.doc["accessors"][3]["sparse"]["indices"]["bufferView"] = f.view(&far, sizeof far);
                                },
                                "sparse index out of range"},
                    NoModelCase{"MoreSparseValuesThanElements", Form::DataUris,
                                [](QuadFiles& f) {
                                    sparseDeltas(f, false);
                                    // One more than the accessor's 4 elements.
                                    f.doc["accessors"][3]["sparse"]["count"] = 5;
                                },
                                "more sparse values than elements"},
                    NoModelCase{"IntegerUvsNotNormalized", Form::DataUris,
                                [](QuadFiles& f) { f.doc["accessors"][1]["componentType"] = 5121; },
                                "is not of 2 floats"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GltfTextures, MorphTargetsKeepTheirNamesDefaultWeightsAndDeltasInTheModelsFrame) {
    QuadFiles files(dir / "model", Form::DataUris);
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->primitives.size(), 2u);
    for (const eng::gltf::Primitive& p : model->primitives) {
        ASSERT_EQ(p.morphTargets.size(), 1u);
        EXPECT_EQ(p.morphTargets[0].name, "Open");
        // The weight is set on the mesh, which both nodes use, so both primitives must carry it.
        EXPECT_EQ(p.weights, std::vector<float>{0.5f});
        ASSERT_EQ(p.morphTargets[0].positionDeltas.size(), p.mesh.vertexCount());
    }
    // The second placement is scaled by 2 and moved: the delta doubles, the move does not apply.
    EXPECT_EQ(model->primitives[0].morphTargets[0].positionDeltas[2], glm::vec3(0, 0, 1));
    EXPECT_EQ(model->primitives[1].morphTargets[0].positionDeltas[2], glm::vec3(0, 0, 2));
}

struct BlendCase {
    const char* name;
    std::vector<float> weights;
    // Equals the first weight, since the target moves vertex 2 by 1 along z, or 0 when there are
    // no weights.
    float lift;  // of vertex 2 of the first placement
};

class GltfBlend : public GltfTextures, public testing::WithParamInterface<BlendCase> {};

TEST_P(GltfBlend, MovesTheVerticesByTheWeightedDeltasAndRemakesTheBounds) {
    QuadFiles files(dir / "model", Form::DataUris);
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(model);
    const eng::gltf::Primitive& p = model->primitives[0];
    // Gives a separate mesh; p.mesh stays the rest pose that the checks below compare with.
    eng::render::Mesh m = p.blended(GetParam().weights);
    // Rest position (1, 1, 0) plus the weight times (0, 0, 1).
    EXPECT_EQ(m.positions[2], glm::vec3(1, 1, GetParam().lift));
    EXPECT_EQ(m.positions[0], p.mesh.positions[0]);
    EXPECT_EQ(m.indices, p.mesh.indices);
    EXPECT_EQ(m.normals, p.mesh.normals);
    // The other vertices stay at z = 0, so the bounds always include 0: a weight of -2 gives z
    // from -2 to 0, and 0.25 gives 0 to 0.25. Bounds kept from the rest pose would be flat.
    EXPECT_FLOAT_EQ(m.bounds.max.z, std::max(0.0f, GetParam().lift));
    EXPECT_FLOAT_EQ(m.bounds.min.z, std::min(0.0f, GetParam().lift));
    EXPECT_TRUE(m.isValid());
}

// Weights are matched to targets by position. A target without a weight is not applied, and a
// weight without a target has no effect: {0.25, 9} lifts by 0.25.
INSTANTIATE_TEST_SUITE_P(OfTheFirstPlacement, GltfBlend,
                         testing::Values(BlendCase{"NoWeightsIsTheRestPose", {}, 0}, BlendCase{"FullWeight", {1}, 1},
                                         BlendCase{"TheFilesDefaultWeight", {0.5f}, 0.5f},
                                         BlendCase{"ANegativeWeightPushesBack", {-2}, -2},
                                         BlendCase{"WeightsPastTheTargetsAreIgnored", {0.25f, 9}, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The same quad written in the other ways glTF allows for its numbers, as exporters write them.
struct StorageCase {
    const char* name;
    // Changes how the numbers are stored but not their values, since the result is compared with
    // the untouched quad.
    std::function<void(QuadFiles&)> rewrite;
};

class GltfStorage : public GltfTextures, public testing::WithParamInterface<StorageCase> {};

TEST_P(GltfStorage, LoadsTheSameQuad) {
    // A folder of its own, because both models are written as quad.gltf.
    QuadFiles plain(dir / "plain", Form::DataUris);
    std::optional<eng::gltf::Model> expected = eng::gltf::load(plain.write());
    QuadFiles files(dir / "model", Form::DataUris);
    GetParam().rewrite(files);
    std::optional<eng::gltf::Model> model = eng::gltf::load(files.write());
    ASSERT_TRUE(expected);
    ASSERT_TRUE(model);
    EXPECT_TRUE(errors().empty()) << errors().front();
    ASSERT_EQ(model->primitives.size(), expected->primitives.size());
    for (size_t i = 0; i < model->primitives.size(); ++i) {
        const eng::gltf::Primitive& p = model->primitives[i];
        const eng::gltf::Primitive& e = expected->primitives[i];
        // Compared exactly, without a tolerance, so a new case must use stored values that convert
        // to the same floats as the plain quad's.
        EXPECT_EQ(p.mesh.positions, e.mesh.positions);
        EXPECT_EQ(p.mesh.uvs, e.mesh.uvs);
        ASSERT_EQ(p.morphTargets.size(), 1u);
        EXPECT_EQ(p.morphTargets[0].positionDeltas, e.morphTargets[0].positionDeltas);
    }
}

// Replaces the deltas of accessor 3 by a base of zeros and one sparse entry. Its declaration
// stands further up because the cases that expect no model use it too. The old delta bytes stay in
// the buffer, with their view no longer used by the accessor.
void sparseDeltas(QuadFiles& f, bool overZeros) {
    const uint16_t index = 2;
    const float lift[] = {0, 0, 1};
    // A reference into the accessors array. The calls to view() below append to bufferViews, a
    // different array, so it stays valid; adding an accessor in between could leave it dangling.
    json& a = f.doc["accessors"][3];
    if (overZeros) {
        // Four vertices of three floats, matching the accessor's unchanged count of 4.
        const std::vector<float> zeros(12, 0.0f);
        a["bufferView"] = f.view(zeros.data(), zeros.size() * sizeof(float));
    } else {
        // Without a view, glTF takes the base values as zeros, so both variants describe the same
        // deltas.
        a.erase("bufferView");
    }
    // One index, 2, with one value, (0, 0, 1): the same lift of vertex 2 that the plain file
    // stores in full.
    a["sparse"] = {{"count", 1},
                   {"indices", {{"bufferView", f.view(&index, sizeof index)}, {"componentType", 5123}}},
                   {"values", {{"bufferView", f.view(lift, sizeof lift)}}}};
}

INSTANTIATE_TEST_SUITE_P(
    AsExportersWriteThem, GltfStorage,
    testing::Values(StorageCase{"SparseMorphTarget", [](QuadFiles& f) { sparseDeltas(f, false); }},
                    StorageCase{"SparseOverABufferedMorphTarget", [](QuadFiles& f) { sparseDeltas(f, true); }},
                    StorageCase{"NormalizedByteUvs",
                                [](QuadFiles& f) {
                                    // Normalized bytes are divided by 255, so 255 becomes exactly
                                    // 1 and vertex 0 reads (0, 1), as in the float version.
                                    const uint8_t uvs[] = {0, 255, 255, 255, 255, 0, 0, 0};
                                    // Replaces the whole accessor, so nothing of the float
                                    // description remains.
                                    f.doc["accessors"][1] = {{"bufferView", f.view(uvs, sizeof uvs)},
                                                             {"componentType", 5121},
                                                             {"normalized", true},
                                                             {"count", 4},
                                                             {"type", "VEC2"}};
                                }},
                    StorageCase{"NormalizedShortMorphDeltas",
                                [](QuadFiles& f) {
                                    // Normalized shorts are divided by 32767, so the value at
                                    // index 8, the z of vertex 2, becomes exactly 1.
                                    const int16_t deltas[] = {0, 0, 0, 0, 0, 0, 0, 0, 32767, 0, 0, 0};
                                    f.doc["accessors"][3] = {{"bufferView", f.view(deltas, sizeof deltas)},
                                                             {"componentType", 5122},
                                                             {"normalized", true},
                                                             {"count", 4},
                                                             {"type", "VEC3"}};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
