#include "ContentTestSupport.h"

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "game/effects/MirrorReflection.h"

namespace {

struct Home {
    const char* name;
    const char* scene;
    const char* floor;  // the bathroom's floor
};

// The bathroom mirror of each home, built from the real scene with graphics.
class HomeMirror : public content_test::ContentTest, public testing::WithParamInterface<Home> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        graphics.emplace(*engine);
        build(GetParam().scene);
    }
    void TearDown() override {
        graphics.reset();  // before the engine, as a front end does
        ContentTest::TearDown();
    }
    std::optional<eng::RenderSystem> graphics;
};

// A mirror turned the wrong way, or hung outside the room, shows nothing of the bathroom: its
// reflecting side must face into the room, over the bathroom's own floor.
TEST_P(HomeMirror, HangsInTheBathroomFacingIntoItWithAMirrorMaterialOfItsOwn) {
    eng::Object* mirror = engine->find("BathroomMirror");
    eng::Object* floor = engine->find(GetParam().floor);
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(floor, nullptr);
    auto* reflection = mirror->getComponent<MirrorReflection>();
    ASSERT_NE(reflection, nullptr);
    EXPECT_TRUE(reflection->isActiveAndEnabled());
    auto* renderer = mirror->getComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const eng::render::Material* material = graphics->resources().material(renderer->sharedMaterial());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader, eng::render::ShaderKind::Mirror);

    const eng::Transform& m = mirror->transform();
    const eng::Transform& f = floor->transform();
    glm::vec3 half = f.lossyScale() / 2.f, at = m.position() - f.position();
    EXPECT_LE(std::abs(at.x), half.x + 0.25f) << "over the bathroom floor";
    EXPECT_LE(std::abs(at.z), half.z + 0.25f);
    EXPECT_GT(m.position().y, 1.2f) << "at a grown-up's eye height";
    glm::vec3 intoRoom = f.position() - m.position();
    intoRoom.y = 0;
    EXPECT_GT(glm::dot(glm::normalize(m.up()), glm::normalize(intoRoom)), 0.7f) << "its face turned to the room";
}

INSTANTIATE_TEST_SUITE_P(BothHomes, HomeMirror,
                         testing::Values(Home{"FirstHome", "Game Play", "Bathroom"},
                                         Home{"SecondHome", "GameEpisode2", "BathroomFloor"}),
                         [](const testing::TestParamInfo<Home>& info) { return std::string(info.param.name); });

}  // namespace
