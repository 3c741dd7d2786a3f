/*
 * Builds small scenes from JSON part lists and checks the children that PartKit makes: meshes,
 * materials, colliders, behaviours and names, with an error line for a part it refuses. A test
 * first creates the services it needs, a RenderSystem or a PhysicsWorld, then the kit, and reads
 * the root's children in list order. Errors come back through the engine's trace, where log lines
 * are captured. The model tests also write glTF files to a temporary folder, point Assets at it
 * while building, and clear both away before asserting.
 */
#include "content/Assets.h"
#include "content/PartKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Image.h"
#include "game/episode1/TranslateObject.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

class PartKitTest : public testing::Test {
protected:
    // Quiet only concerns the log's own output: the lines still reach the engine's trace, and
    // errors() depends on that.
    void SetUp() override { eng::Log::setQuiet(true); }

    // Builds the parts of `text` under a new root.
    eng::Object* build(const PartKit& kit, const char* text) {
        eng::Object* root = engine.createObject("Root");
        kit.parts(*root, eng::DataDocument::parse(text, "parts.json"));
        return root;
    }
    // Keeps the captured order, so the tests can match lines[0], lines[1] and so on to the bad
    // parts from first to last.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : engine.trace.capturedOfType("log"))
            if (e["level"] == "error") out.push_back(e["text"]);
        return out;
    }
    // The object must carry a MeshRenderer, since the result of getComponent is used unchecked.
    // Model parts hold theirs on a child, so pass that child and not the part.
    static eng::render::MaterialHandle materialOf(eng::Object* o) {
        return o->getComponent<eng::MeshRenderer>()->sharedMaterial();
    }

    // As a fixture member it outlives the renderers, physics worlds and kits that the test bodies
    // create as locals on top of it.
    testsupport::TestEngine engine;
};

// The quad gives no colour and comes out white, and the sphere gives no name and takes its
// shape's.
TEST_F(PartKitTest, PartsOfOneColourShareOneMaterialAndEachShapeItsPrimitive) {
    eng::RenderSystem renderer(engine);
    PartKit kit(engine);
    eng::Object* root = build(kit, R"([
        {"shape": "box", "color": "#FCE9DC"}, {"shape": "sphere", "color": "sky"},
        {"shape": "capsule", "color": "#102030"}, {"shape": "quad"}])");
    ASSERT_EQ(root->childCount(), 4);
    EXPECT_TRUE(errors().empty());
    // These compare handles, so equality means one shared material and not merely two of the same
    // colour.
    EXPECT_EQ(materialOf(root->child(0)), materialOf(root->child(1))) << "\"sky\" is #FCE9DC in the palette";
    EXPECT_NE(materialOf(root->child(0)), materialOf(root->child(2)));
    EXPECT_EQ(renderer.resources().material(materialOf(root->child(3)))->color, glm::vec4(1));
    EXPECT_EQ(root->child(1)->getComponent<eng::MeshRenderer>()->mesh(),
              renderer.primitive(eng::render::PrimitiveType::Sphere));
    EXPECT_EQ(root->child(1)->name(), "sphere");
}

// Materials found for one renderer must not be handed out for the next. The inner scope destroys
// the first renderer, after which its handle means nothing, even though a new renderer may well
// give out the same handle value.
TEST_F(PartKitTest, ANewRenderSystemGetsItsOwnMaterials) {
    glm::vec4 blue{0, 0, 1, 1};
    eng::render::MaterialHandle first;
    {
        eng::RenderSystem renderer(engine);
        first = materialFor(renderer, blue);
        // Asking twice in one renderer gives the same handle, so the material is made once and
        // then found again.
        EXPECT_EQ(materialFor(renderer, blue), first);
    }
    eng::RenderSystem again(engine);
    again.addMaterial({});  // the old handle now names another material in the new resources
    eng::render::MaterialHandle second = materialFor(again, blue);
    ASSERT_NE(again.resources().material(second), nullptr);
    // The colour is compared and not the handles, because handles of two renderers may be equal by
    // chance. A stale one would lead to the default material added above.
    EXPECT_EQ(again.resources().material(second)->color, blue);
}

// Of six parts the four at indexes 1 to 4 are bad, so two children remain: the first box and the
// cylinder. The sphere has a valid shape, but its unknown behaviour drops the whole part. No
// RenderSystem exists here, so parts are checked and built without graphics too.
TEST_F(PartKitTest, ABadPartIsOneErrorLineAndTheOthersAreBuilt) {
    PartKit kit(engine);
    eng::Object* root = build(kit, R"([
        {"shape": "box"}, {"shape": "cone"}, {"shape": "box", "size": [1, 2]}, {"shape": "box", "colour": "red"},
        {"shape": "sphere", "behaviours": ["Wobble"]}, {"shape": "cylinder"}])");
    EXPECT_EQ(root->childCount(), 2);
    auto lines = errors();
    ASSERT_EQ(lines.size(), 4u);
    // A line starts with the name that build() gave to parse, then the JSON path of the bad value,
    // then what was expected there. Indexes count from 0 in the list as written, bad parts
    // included.
    EXPECT_NE(lines[0].find("parts.json: [1].shape: expected box, sphere"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("parts.json: [2].size: expected [x, y, z]"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("parts.json: [3].colour: expected no member"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("parts.json: [4].behaviours[0]: expected the name of a registered behaviour"),
              std::string::npos)
        << lines[3];
}

// Colour and texture together decide which material is shared: the two wooden boxes have one
// between them, while the box of the same colour without a texture gets another. The unknown
// "marble" drops its part, which leaves three children.
TEST_F(PartKitTest, ATexturedPartLaysItsSurfaceOnInWorldMetresAndAnUnknownOneIsAnError) {
    eng::RenderSystem renderer(engine);
    PartKit kit(engine);
    eng::Object* root = build(kit, R"([
        {"shape": "box", "color": "#C49A6C", "texture": "wood"}, {"shape": "box", "color": "#C49A6C", "texture": "wood"},
        {"shape": "box", "color": "#C49A6C"}, {"shape": "box", "texture": "marble"}])");
    ASSERT_EQ(root->childCount(), 3);
    auto lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("parts.json: [3].texture: expected wood, tiles, wallpaper"), std::string::npos) << lines[0];
    EXPECT_EQ(materialOf(root->child(0)), materialOf(root->child(1)));
    EXPECT_NE(materialOf(root->child(0)), materialOf(root->child(2))) << "the plain colour keeps its own material";
    const eng::render::Material* wood = renderer.resources().material(materialOf(root->child(0)));
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->mainTexture, renderer.resources().proceduralTexture("wood"));
    EXPECT_TRUE(wood->worldMapped);
    // A default handle stands for no texture.
    EXPECT_EQ(renderer.resources().material(materialOf(root->child(2)))->mainTexture, eng::render::TextureHandle{});
}

// The collider keeps the unscaled size of the shape and the object's scale does the rest. The
// capsule's collider is 1 x 2 x 1, which its size of 0.5, 1, 0.5 turns into 0.5 x 2 x 0.5 in the
// world.
TEST_F(PartKitTest, SolidPartsCollideAsTheirScaledShapeAndBehavioursComeByName) {
    eng::PhysicsWorld physics(engine);
    PartKit kit(engine);
    eng::Object* root = build(kit, R"([
        {"shape": "capsule", "solid": true, "size": [0.5, 1, 0.5], "at": [1, 2, 3]},
        {"shape": "box", "solid": true, "behaviours": ["TranslateObject"]}, {"shape": "box"}])");
    ASSERT_EQ(root->childCount(), 3);
    // The round primitives are two units tall; the box is the unit box the scale then makes.
    EXPECT_EQ(root->child(0)->getComponent<eng::BoxCollider>()->size(), glm::vec3(1, 2, 1));
    EXPECT_EQ(root->child(0)->transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(root->child(1)->getComponent<eng::BoxCollider>()->size(), glm::vec3(1, 1, 1));
    EXPECT_NE(root->child(1)->getComponent<TranslateObject>(), nullptr);
    // Without "solid" a part gets no collider, even when a physics world is there.
    EXPECT_EQ(root->child(2)->getComponent<eng::BoxCollider>(), nullptr);
    // Fails once for each line, so a failing run shows the texts and not just a count.
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}

}  // namespace

namespace {
// A one-triangle glTF model in a coral material, with its buffer embedded.
constexpr const char* triangleModel = R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
  "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.4, 0.45, 1.0]}}],
  "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}]
})";
}  // namespace

// A part may be an artist's model: the file's mesh and colour draw where the part says, two parts of
// one file share its mesh, and a file that does not load is one error line and draws nothing.
TEST_F(PartKitTest, AModelPartDrawsTheGltfFileOnceLoadedForEveryPartThatNamesIt) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("partkit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "props");
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the kit reads it.
    std::ofstream(folder / "props" / "tri.gltf") << triangleModel;
    // The JSON breaks off after a key, so this file exists but cannot be parsed.
    std::ofstream(folder / "props" / "broken.gltf") << "{\"asset\": ";
    Assets::setFolder(folder);
    eng::RenderSystem renderer(engine);
    PartKit kit(engine, Palette());
    eng::Object* root = build(kit, R"([
        {"name": "Lamp", "model": "props/tri.gltf", "at": [1, 0, 2], "size": [2, 2, 2]},
        {"model": "props/tri.gltf"},
        {"model": "props/broken.gltf"},
        {"model": "../outside.gltf"}])");
    // Done before the first ASSERT, which returns from the test when it fails and would leave the
    // folder and the setting behind. It also shows that building has read all it needs: the checks
    // below use only the renderer's resources.
    Assets::setFolder({});
    std::filesystem::remove_all(folder);

    // The two failures differ: the path that leaves the folder makes no object, while the broken
    // file still gets its object, left without children.
    ASSERT_EQ(root->childCount(), 3) << "the path out of assets/ is refused";
    eng::Object* lamp = root->child(0);
    EXPECT_EQ(lamp->name(), "Lamp");
    EXPECT_EQ(lamp->transform().position(), glm::vec3(1, 0, 2));
    // The part's own object carries the name and the placement; the mesh hangs on a child below
    // it.
    ASSERT_EQ(lamp->childCount(), 1);
    auto* r = lamp->child(0)->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(r);
    const eng::render::Mesh* mesh = renderer.resources().mesh(r->mesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 3u);
    // The model lists no indices, so the loader numbers the three vertices in order.
    EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_NEAR(renderer.resources().material(r->sharedMaterial())->color.g, 0.4f, 1e-6f);
    EXPECT_EQ(root->child(1)->child(0)->getComponent<eng::MeshRenderer>()->mesh(), r->mesh()) << "loaded once";
    EXPECT_EQ(root->child(2)->childCount(), 0) << "the broken file draws nothing";
    EXPECT_EQ(errors().size(), 2u) << "one line for the broken file, one for the path";
}

// A model's base colour texture, a picture beside its file, is the main texture of the material its
// part draws with.
TEST_F(PartKitTest, AModelPartDrawsTheTextureOfItsFile) {
    // The prefix differs from the test above, since both may run in one process and so share the
    // process id.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("partkit-tex-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "props");
    std::string textured = triangleModel;
    // Replacing zero characters inserts: the texture reference lands just before the colour
    // factor, inside the same material block.
    textured.replace(textured.find("\"baseColorFactor\""), 0, "\"baseColorTexture\": {\"index\": 0}, ");
    // The last closing brace ends the whole document, so the texture and image lists become
    // members of its root.
    textured.replace(textured.rfind('}'), 0,
                     ", \"textures\": [{\"source\": 0}], \"images\": [{\"uri\": \"paint.png\"}]");
    std::ofstream(folder / "props" / "painted.gltf") << textured;
    eng::render::savePng((folder / "props" / "paint.png").string(), eng::render::Image(4, 2, 0x8040c0ffu));
    Assets::setFolder(folder);
    eng::RenderSystem renderer(engine);
    PartKit kit(engine, Palette());
    eng::Object* root = build(kit, R"([{"model": "props/painted.gltf"}])");
    Assets::setFolder({});
    std::filesystem::remove_all(folder);

    ASSERT_EQ(root->childCount(), 1);
    ASSERT_EQ(root->child(0)->childCount(), 1);
    auto* r = root->child(0)->child(0)->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(r);
    const eng::render::Texture* t =
        renderer.resources().texture(renderer.resources().material(r->sharedMaterial())->mainTexture);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->image.width, 4);
    // The second byte of the first pixel is 0x40, as in the fill 0x8040c0ff, so the bytes run from
    // the high end of that number.
    EXPECT_EQ(t->image.pixels[1], 0x40);
    for (const std::string& line : errors()) ADD_FAILURE() << line;
}
