/*
 * Builds small scenes, steps the engine and compares the frame that RenderSystem produces with
 * hand-worked values. Two stages are checked separately: the frame's own lists of meshes, sprites,
 * cameras and light, and the counters a NullRenderer reports after consuming that frame. A mesh on
 * a layer the camera leaves out is therefore still in the first and missing from the second. The
 * fixture's tests change its shared room and call frame() again to see the change arrive, while
 * the last test builds its own engine to control when the render system begins and ends.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Skybox.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestServices.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace eng;
using render::PrimitiveType;

namespace {

// Compares element by element with an absolute tolerance of 1e-4, because rotations built by
// different routes differ in the last bits. glm indexes a matrix by column first, so the
// translation sits in m[3].
bool near(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
    return true;
}

// A small room: a main camera looking along +Z, boxes on layers 0 and 5, one under a turned parent.
class SceneDraws : public ::testing::Test {
protected:
    SceneDraws() {
        Log::setQuiet(true);
        e.trace.clearCaptured();
        box = rs.primitive(PrimitiveType::Box);
        red = rs.addMaterial({.name = "red", .color = {1, 0, 0, 1}});
        blue = rs.addMaterial({.name = "blue", .color = {0, 0, 1, 1}});

        Object* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 1, -10});
        camera = cam->addComponent<Camera>();
        // Clears only bit 5, the ghost's layer. The ghost still enters the frame's mesh list,
        // which is what lets the tests tell collecting from culling.
        camera->cullingMask = ~(1u << 5);

        // The parent's quarter turn takes the cup's local offset (0, 1, 1) to (1, 1, 0), so the
        // cup ends up at world (3, 1, 0).
        parent = e.createObject("Table");
        parent->transform().setPosition({2, 0, 0});
        parent->transform().setLocalEulerAngles({0, 90, 0});
        Object* a = e.createObject("Cup", parent);
        a->transform().setLocalPosition({0, 1, 1});
        a->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        cup = a->addComponent<MeshRenderer>(box, red);

        Object* b = e.createObject("Ghost");
        b->setLayer(5);
        b->transform().setPosition({-1, 0, 0});
        ghost = b->addComponent<MeshRenderer>(box, blue);

        Object* c = e.createObject("Switched off");
        off = c->addComponent<MeshRenderer>(box, red);
        off->setEnabled(false);

        // The renderer inside is itself enabled and its object is never switched off directly;
        // only the inactive parent keeps it out of the frame.
        Object* hidden = e.createObject("Cupboard");
        hidden->setActive(false);
        e.createObject("Inside", hidden)->addComponent<MeshRenderer>(box, blue);
    }
    // The order matters: the step fills rs.frame(), then the null renderer reads it and sets the
    // stats. Checks on null.stats() need this helper rather than a bare step.
    void frame() {
        e.step(1.0 / 60);
        null.render(rs.frame());
    }
    // Counts entries in the frame's mesh list, before any camera's culling mask applies, so the
    // ghost counts although the main camera does not draw it.
    int drawsOf(render::MaterialHandle m) const {
        int n = 0;
        for (const auto& d : rs.frame().meshes) n += d.material == m;
        return n;
    }

    // Declaration order is construction order: rs needs the engine and null needs the resources of
    // rs. Destruction runs in reverse, so neither outlives what it refers to.
    testsupport::TestEngine e;
    RenderSystem rs{e};
    render::NullRenderer null{rs.resources()};
    render::MeshHandle box;
    render::MaterialHandle red, blue;
    Camera* camera = nullptr;
    Object* parent = nullptr;
    MeshRenderer *cup = nullptr, *ghost = nullptr, *off = nullptr;
};

}  // namespace

TEST_F(SceneDraws, FrameHoldsActiveEnabledRenderersAtTheirWorldPose) {
    frame();
    const render::Frame& f = rs.frame();
    ASSERT_EQ(f.meshes.size(), 2u);  // the cup and the ghost; not the switched-off one nor the cupboard's
    const render::MeshDraw* cupDraw = nullptr;
    const render::MeshDraw* ghostDraw = nullptr;
    // The conditional picks which pointer to assign, since the list's order is not something the
    // test relies on. A draw that is missing leaves its pointer null for the assertion below.
    for (const auto& d : f.meshes) (d.layer == 5 ? ghostDraw : cupDraw) = &d;
    ASSERT_TRUE(cupDraw && ghostDraw);
    EXPECT_EQ(cupDraw->material, red);
    // Reads right to left: scale the cup, offset it within the parent, turn with the parent, then
    // move to the parent's place. Swapping factors would give a different pose.
    glm::mat4 expected = glm::translate(glm::mat4(1), {2, 0, 0}) *
                         glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 1, 0}) *
                         glm::translate(glm::mat4(1), {0, 1, 1}) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    EXPECT_TRUE(near(cupDraw->model, expected));
    // Turned 90 degrees about Y, the child's local +Z lands on world +X.
    EXPECT_NEAR(cupDraw->model[3].x, 3.0f, 1e-4f);
    EXPECT_TRUE(near(ghostDraw->model, glm::translate(glm::mat4(1), {-1, 0, 0})));

    ASSERT_EQ(f.cameras.size(), 1u);
    EXPECT_TRUE(near(f.cameras[0].view, render::worldToCameraMatrix({0, 1, -10}, glm::quat(1, 0, 0, 0))));
    EXPECT_EQ(f.cameras[0].cullingMask, ~(1u << 5));
    // The camera's mask leaves the ghost out of what is drawn.
    EXPECT_EQ(null.stats().meshDraws, 1);
    EXPECT_EQ(null.stats().drawCalls, 1);
}

TEST_F(SceneDraws, ActivityEnablingAndDestructionChangeTheNextFrame) {
    frame();
    parent->setActive(false);
    off->setEnabled(true);
    frame();
    EXPECT_EQ(drawsOf(red), 1);  // the cup went with its parent, the switched-off box came on
    parent->setActive(true);
    // Two materials on one renderer give two draws, one for each material, even though the mesh is
    // the same.
    ghost->setSharedMaterials({red, blue});
    frame();
    // Red now comes from the cup, the box switched on above and the ghost's first material. Blue
    // comes from the ghost's second alone, as the cupboard is still inactive.
    EXPECT_EQ(drawsOf(red), 3);
    EXPECT_EQ(drawsOf(blue), 1);
    e.destroy(&ghost->object());
    e.destroy(&off->object());
    frame();  // destroyed at the end of this frame
    // The first frame was still built with both objects present; this is the first one built
    // without them, leaving only the cup.
    frame();
    ASSERT_EQ(rs.frame().meshes.size(), 1u);
    EXPECT_EQ(rs.frame().meshes[0].material, red);
}

TEST_F(SceneDraws, CamerasDrawRenderTexturesFirstThenByDepth) {
    Object* o = e.createObject("Overlay");
    Camera* overlay = o->addComponent<Camera>();
    overlay->depth = -1;
    overlay->clearFlags = CameraClear::Depth;
    Object* p = e.createObject("Probe");
    Camera* probe = p->addComponent<Camera>();
    // The highest depth here would put the probe last if depth alone decided. Having a target
    // texture moves it to the front, ahead of the overlay at -1.
    probe->depth = 10;
    probe->targetTexture = rs.resources().addRenderTexture(256, 128);
    Object* idle = e.createObject("Idle");
    idle->addComponent<Camera>()->setEnabled(false);
    frame();
    const auto& cams = rs.frame().cameras;
    ASSERT_EQ(cams.size(), 3u);
    EXPECT_EQ(cams[0].target, probe->targetTexture);
    EXPECT_EQ(cams[1].clear, render::ClearMode::DepthOnly);
    EXPECT_FALSE(cams[2].target);
    // The probe's aspect is its texture's, not the screen's.
    EXPECT_TRUE(near(cams[0].projection, render::perspective(60, 2.0f, 0.3f, 1000)));
    EXPECT_EQ(null.stats().cameras, 2);  // the overlay drawn first is under the main camera's clear
    EXPECT_EQ(null.stats().renderTargetSwitches, 1);
}

TEST_F(SceneDraws, ClearModesGiveTheirColours) {
    // Serves as the skybox material in the cases below; its colour is expected to become the clear
    // colour.
    render::MaterialHandle dusk = rs.addMaterial({.color = {0.9f, 0.5f, 0.3f, 1}});
    // A Skybox clear takes the skybox material's colour, or Camera::defaultSky when the camera has
    // no Skybox component. The SolidColor row has a skybox too, to show that it is ignored there.
    // Colours in the last two rows are placeholders that are not compared.
    struct Case {
        CameraClear flags;
        bool skybox;
        render::ClearMode mode;
        glm::vec4 colour;
    } cases[] = {
        {CameraClear::Skybox, false, render::ClearMode::Color, Camera::defaultSky},
        {CameraClear::Skybox, true, render::ClearMode::Color, {0.9f, 0.5f, 0.3f, 1}},
        {CameraClear::SolidColor, true, render::ClearMode::Color, {0.1f, 0.2f, 0.3f, 1}},
        {CameraClear::Depth, false, render::ClearMode::DepthOnly, {}},
        {CameraClear::Nothing, false, render::ClearMode::Nothing, {}},
    };
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    for (const Case& c : cases) {
        Object* o = e.createObject("Sky camera");
        Camera* cam = o->addComponent<Camera>();
        cam->clearFlags = c.flags;
        cam->backgroundColor = camera->backgroundColor;
        if (c.skybox) o->addComponent<Skybox>()->material = dusk;
        // Leaves the case's own camera as the only enabled one, so index 0 below is certain to be
        // it.
        camera->setEnabled(false);
        frame();
        ASSERT_EQ(rs.frame().cameras.size(), 1u);
        EXPECT_EQ(rs.frame().cameras[0].clear, c.mode);
        if (c.mode == render::ClearMode::Color) {
            EXPECT_EQ(rs.frame().cameras[0].clearColor, c.colour);
        }
        // Removal has to be immediate: a deferred destroy would keep this camera through the next
        // case's frame, and the check for a single camera would fail.
        e.destroyImmediate(o);
    }
}

TEST_F(SceneDraws, TheFirstEnabledLightShinesAlongItsForward) {
    frame();
    EXPECT_EQ(rs.frame().light.intensity, 0.0f);  // no light: ambient only
    Object* sun = e.createObject("Sun");
    sun->transform().setLocalEulerAngles({90, 0, 0});  // pitched down: forward is -Y
    Light* light = sun->addComponent<Light>();
    light->intensity = 0.8f;
    Object* lamp = e.createObject("Lamp");
    lamp->addComponent<Light>()->color = {1, 0, 0};
    frame();
    EXPECT_FLOAT_EQ(rs.frame().light.intensity, 0.8f);
    EXPECT_NEAR(rs.frame().light.direction.y, -1.0f, 1e-5f);
    // With the sun off, the lamp created after it becomes the first enabled light, so its red
    // replaces the sun's values.
    light->setEnabled(false);
    frame();
    EXPECT_EQ(rs.frame().light.color, glm::vec3(1, 0, 0));
}

// The holder's scale applies to the offset as well as the size: height is 2 + 3 * 1 = 5, and the
// size is 0.5 * 2 by 0.5 * 3, giving 1 by 1.5.
TEST_F(SceneDraws, SpritesStandAtTheirWorldPositionScaled) {
    Object* holder = e.createObject("Marker holder");
    holder->transform().setPosition({0, 2, 0});
    holder->transform().setLocalScale({2, 3, 1});
    Object* m = e.createObject("Marker", holder);
    m->setLayer(3);
    m->transform().setLocalPosition({0, 1, 0});
    auto* s = m->addComponent<SpriteRenderer>();
    s->size = {0.5f, 0.5f};
    s->alwaysOnTop = true;
    frame();
    ASSERT_EQ(rs.frame().sprites.size(), 1u);
    const render::SpriteDraw& d = rs.frame().sprites[0];
    EXPECT_EQ(d.position, glm::vec3(0, 5, 0));
    EXPECT_EQ(d.size, glm::vec2(1.0f, 1.5f));
    EXPECT_EQ(d.layer, 3);
    EXPECT_TRUE(d.alwaysOnTop);
    // Layer 3 is within the main camera's mask, so the sprite is drawn as well as collected.
    EXPECT_EQ(null.stats().sprites, 1);
    s->setEnabled(false);
    frame();
    EXPECT_TRUE(rs.frame().sprites.empty());
}

TEST(RenderSystemLifetime, PicksUpASceneBuiltBeforeItAndLetsGoCleanly) {
    testsupport::TestEngine e;
    Object* cam = e.createObject("Camera");
    cam->addComponent<Camera>();
    Object* o = e.createObject("Box");
    {
        // The camera was added before this system existed and the mesh renderer is added after, so
        // the frame below covers both ways of being found. The inner scope ends the system while
        // the engine and its objects live on.
        RenderSystem rs(e);
        o->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Box), rs.addMaterial({}));
        e.step(1.0 / 60);
        EXPECT_EQ(rs.frame().cameras.size(), 1u);
        EXPECT_EQ(rs.frame().meshes.size(), 1u);
        EXPECT_EQ(e.system<RenderSystem>(), &rs);
    }
    EXPECT_EQ(e.system<RenderSystem>(), nullptr);
    // Without a system the components just wait; destroying them must not reach the old one.
    e.destroy(o);
    // Carries out the pending destroy while no render system is registered.
    e.step(1.0 / 60);
    // A second system on the same engine finds the surviving camera again, but no mesh, because
    // the box went in the step before.
    RenderSystem again(e);
    e.step(1.0 / 60);
    EXPECT_EQ(again.frame().cameras.size(), 1u);
    EXPECT_TRUE(again.frame().meshes.empty());
}
