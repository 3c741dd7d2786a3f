/*
 * Checks the planar mirror without drawing anything: the matrix helpers against hand-worked
 * numbers, then the component through the frame plan and resources that the render system records.
 * A step makes the mirror prepare a reflection camera and a render texture for a view, put the
 * reflection ahead of that view in the frame, and hand the texture and a projection matrix to the
 * mirror's material. The other tests follow the life of those resources: when they are reused,
 * replaced, freed, rebuilt or left as they were.
 */
#include "game/effects/MirrorReflection.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/FramePlan.h"
#include "tests/support/TestServices.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;
using render::Material;
using render::MaterialHandle;
using render::PrimitiveType;
using render::ShaderKind;

namespace {

constexpr double kFrame = 1.0 / 60;

// glm indexes by column first, so got[c][r] is row r of column c; the message names both to make a
// failing cell easy to find.
void expectMatNear(const glm::mat4& got, const glm::mat4& want, float tolerance = 1e-4f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], tolerance) << "row " << r << " column " << c;
}

// A camera at the origin looking along +Z at a mirror 5 ahead that faces it.
class Mirror : public ::testing::Test {
protected:
    Mirror() {
        Log::setQuiet(true);
        // The 16:9 shape enters the projection, and the expected draw rectangle below relies on
        // it.
        rs.setScreenSize({1280, 720});
        Object* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        main = cam->addComponent<Camera>();
        material = rs.addMaterial(Material{.shader = ShaderKind::Mirror});
    }

    // An empty handle picks the fixture's material, so mirrors added without one share it. The
    // call also points renderer at the newest mirror, replacing the earlier pointer.
    MirrorReflection* addMirror(glm::vec3 position = {0, 0, 5}, MaterialHandle m = {}) {
        Object* o = e.createObject("Mirror");
        o->transform().setPosition(position);
        o->transform().setEulerAngles({-90, 0, 0});
        EXPECT_NEAR(glm::length(o->transform().up() - glm::vec3(0, 0, -1)), 0, 1e-5f)
            << "the mirror must face the camera";
        // The plane is 10 units wide before scaling, so 0.4 makes a 4 x 4 mirror. The y scale
        // stays 1 and must not affect the mapping.
        o->transform().setLocalScale({0.4f, 1, 0.4f});
        renderer = o->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Plane), m ? m : material);
        return o->addComponent<MirrorReflection>();
    }

    std::vector<Object*> reflectionCameras() const {
        std::vector<Object*> out;
        // Reflection cameras are kept disabled, so this relies on the search returning disabled
        // components too. They are told apart from ordinary cameras by the start of their name.
        for (Camera* c : e.findObjectsOfType<Camera>())
            if (c->object().name().rfind("Mirror Refl Camera", 0) == 0) out.push_back(&c->object());
        return out;
    }
    int renderTextures() {
        const auto& slots = rs.resources().renderTextureSlots();
        int n = 0;
        // A freed slot still counts toward slotCount but gives an empty handle, so only live
        // textures are added up.
        for (uint32_t i = 0; i < slots.slotCount(); ++i) n += bool(slots.handleAt(i));
        return n;
    }
    // The render texture behind the material's "_ReflectionTex", or null.
    const render::RenderTexture* reflectionTexture(MaterialHandle m) {
        const Material* mat = rs.resources().material(m);
        // The material holds a colour texture, which in turn names the render target it belongs
        // to. A break in this chain gives null.
        const render::Texture* t = mat ? rs.resources().texture(mat->texture("_ReflectionTex")) : nullptr;
        return t ? rs.resources().renderTexture(t->renderTarget) : nullptr;
    }
    glm::mat4 expectedProjMatrix(const Camera& cam, const glm::mat4& model) const {
        // Maps clip coordinates from -1..1 to texture coordinates 0..1: after the divide by w, -1
        // becomes 0 and 1 becomes 1. The product is read from the right: model, view, projection,
        // then this step.
        glm::mat4 scaleOffset = glm::scale(glm::translate(glm::mat4(1), glm::vec3(0.5f)), glm::vec3(0.5f));
        return scaleOffset * cam.projectionMatrix() * cam.worldToCameraMatrix() * model;
    }

    // The render system refers to the engine, so the engine must be declared first and destroyed
    // last.
    testsupport::TestEngine e;
    RenderSystem rs{e};
    Camera* main = nullptr;
    MeshRenderer* renderer = nullptr;
    MaterialHandle material;
};

}  // namespace

TEST(MirrorMatrices, ReflectionAndObliqueProjectionMatchHandWorkedValues) {
    // The plane z = 4.93 (a mirror at z = 5 facing -Z, offset 0.07 toward the viewer).
    glm::mat4 r(7.0f);
    // The plane is a normal and an offset d with n . p + d = 0, so (0, 0, -1, 4.93) means z =
    // 4.93. The matrix comes in filled with sevens on its diagonal to show that the old contents
    // are overwritten.
    MirrorReflection::CalculateReflectionMatrix(r, {0, 0, -1, 4.93f});
    glm::mat4 want(1.0f);
    want[2][2] = -1;
    // Reflection turns z into 2 * 4.93 - z, hence the -1 and the 9.86.
    want[3][2] = 9.86f;
    expectMatNear(r, want);
    EXPECT_NEAR(glm::vec3(r * glm::vec4(1, 2, 0, 1)).z, 9.86f, 1e-5f);

    // A tilted plane: the reflection of a point lies as far behind the plane as it was in front.
    glm::vec3 n = glm::normalize(glm::vec3(1, 2, -2));
    MirrorReflection::CalculateReflectionMatrix(r, {n, -1.5f});
    glm::vec3 p(3, -1, 4), q(r * glm::vec4(p, 1));
    // Here p lies at -7/3 - 1.5, about -3.833 from the plane, so q must lie at +3.833.
    EXPECT_NEAR(glm::dot(n, p) - 1.5f, -(glm::dot(n, q) - 1.5f), 1e-5f);
    // The cross product is zero only if the point moved along the normal, with no sideways shift.
    EXPECT_NEAR(glm::length(glm::cross(q - p, n)), 0, 1e-5f);

    // The camera at the origin looking along +Z, the reflection camera's view and its clip plane
    // 4.93 ahead: the near plane moves there and the far plane stays near 1000.
    glm::mat4 projection = render::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    glm::mat4 oblique = projection;
    ASSERT_TRUE(MirrorReflection::CalculateObliqueMatrix(oblique, {0, 0, -1, -4.93f}));
    glm::mat4 bent = projection;
    bent[0][2] = 0;
    bent[1][2] = 0;
    // Only the depth row differs from the plain projection. At view z = -4.93 it gives 4.979 -
    // 9.909 = -4.93 while w is 4.93, so depth over w is -1, exactly the near plane.
    bent[2][2] = -1.00990885f;
    bent[3][2] = -9.90885063f;
    expectMatNear(oblique, bent);

    glm::mat4 view = render::worldToCameraMatrix({0, 0, 0}, glm::quat(1, 0, 0, 0));
    glm::mat4 reflection;
    MirrorReflection::CalculateReflectionMatrix(reflection, {0, 0, -1, 4.93f});
    // Takes a world point the given distance in front of the mirror through reflection, view and
    // oblique projection, and tests depth alone. At 0.05 the point z = 4.95 reflects to 4.91,
    // short of the 4.93 plane, and is cut; at 0.1 it reflects to 4.96 and is kept.
    auto clipped = [&](float inFront) {
        glm::vec4 c = oblique * view * reflection * glm::vec4(0.2f, -0.1f, 5 - inFront, 1);
        return c.z < -c.w || c.z > c.w;
    };
    EXPECT_TRUE(clipped(0.05f));  // inside the offset: never reflected
    EXPECT_FALSE(clipped(0.1f));  // just beyond it
    EXPECT_TRUE(clipped(-0.5f));  // behind the mirror
    EXPECT_FALSE(clipped(4.0f));  // near the camera

    // A plane the near plane cannot lie on (zero denominator) leaves the projection alone.
    glm::mat4 untouched = projection;
    // In view space this plane is z = -1000, the far plane of the projection itself.
    EXPECT_FALSE(MirrorReflection::CalculateObliqueMatrix(untouched, {0, 0, 1, 1000}));
    EXPECT_EQ(untouched, projection);

    EXPECT_EQ(MirrorReflection::sgn(2), 1);
    EXPECT_EQ(MirrorReflection::sgn(-0.1f), -1);
    // Zero has a sign of its own here; it counts as neither positive nor negative.
    EXPECT_EQ(MirrorReflection::sgn(0), 0);
}

TEST_F(Mirror, ARenderGivesTheMaterialItsReflectionAndMatrix) {
    MirrorReflection* mirror = addMirror();
    e.step(kFrame);

    const auto& cams = rs.frame().cameras;
    // One entry for the main camera and one for its reflection, in the order they are drawn. The
    // texture must be finished before the main view samples it.
    ASSERT_EQ(cams.size(), 2u);
    const render::RenderTexture* rt = reflectionTexture(material);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->width, 256);
    EXPECT_EQ(rt->height, 256);
    EXPECT_EQ(rt->depthBits, 16);
    EXPECT_EQ(rt->name, "__MirrorReflection" + std::to_string(mirror->object().instanceId()));

    // The reflection renders first, into the texture, flipped, without per-pixel lights or layer 4.
    EXPECT_EQ(rs.resources().renderTexture(cams[0].target), rt);
    EXPECT_TRUE(cams[0].invertCulling);
    EXPECT_EQ(cams[0].pixelLightCount, 0);
    EXPECT_EQ(cams[0].cullingMask, ~(1u << 4));
    // An empty target means the view goes to the screen.
    EXPECT_FALSE(cams[1].target);
    EXPECT_FALSE(cams[1].invertCulling);
    EXPECT_EQ(cams[1].pixelLightCount, 1);
    // The light count and the culling flip are changed on the render system for the reflection, so
    // both must be back at their old values afterwards or later views would be drawn wrongly.
    EXPECT_EQ(rs.perPixelLightCount(), 1);
    EXPECT_FALSE(rs.invertCulling());

    // The reflection draws only where the 4 x 4 mirror lies on screen (x within +-2 / (5 tan 30
    // deg x 16/9), y within +-2 / (5 tan 30 deg) of the middle), two texels wider.
    const render::ViewportRect& dr = cams[0].drawRect;
    // The leading 0.5 turns a half-width on the -1..1 screen into a fraction of the viewport. hx
    // comes to about 0.195 and hy to 0.346, and the margin is two of the texture's 256 texels, so
    // the rectangle starts near x = 0.297 and y = 0.146.
    const float margin = 2.0f / 256, hx = 0.5f * 0.4f / (0.57735f * 16 / 9), hy = 0.5f * 0.4f / 0.57735f;
    EXPECT_NEAR(dr.x, 0.5f - hx - margin, 1e-3f);
    EXPECT_NEAR(dr.w, 2 * (hx + margin), 1e-3f);
    EXPECT_NEAR(dr.y, 0.5f - hy - margin, 1e-3f);
    EXPECT_NEAR(dr.h, 2 * (hy + margin), 1e-3f);
    EXPECT_EQ(cams[1].drawRect.w, 1);

    // The reflection camera sees the world through the mirror: the viewer reflected to z = 9.86.
    glm::mat4 reflected = glm::inverse(cams[0].view);
    // The inverse of a view matrix is the camera's placement, and its last column is the position.
    EXPECT_NEAR(glm::length(glm::vec3(reflected[3]) - glm::vec3(0, 0, 9.86f)), 0, 1e-4f);

    auto refl = reflectionCameras();
    ASSERT_EQ(refl.size(), 1u);
    EXPECT_EQ(refl[0]->name(), "Mirror Refl Camera id" + std::to_string(mirror->object().instanceId()) + " for " +
                                   std::to_string(main->object().instanceId()));
    // Left enabled, it would be drawn as a camera in its own right and add an entry to the frame.
    EXPECT_FALSE(refl[0]->getComponent<Camera>()->enabled());
    EXPECT_NEAR(glm::length(refl[0]->transform().position()), 0, 1e-5f);  // moved back after the render
    EXPECT_FLOAT_EQ(refl[0]->getComponent<Camera>()->farClipPlane, 100);

    // The surface is mapped with 0.4 on all three axes, although the object's own y scale is 1.
    glm::mat4 model = glm::translate(glm::mat4(1), {0, 0, 5}) * glm::mat4_cast(mirror->transform().rotation()) *
                      glm::scale(glm::mat4(1), glm::vec3(0.4f));
    expectMatNear(rs.resources().material(material)->matrix("_ProjMatrix"), expectedProjMatrix(*main, model));

    // Later frames reuse the texture and the camera.
    e.step(kFrame);
    EXPECT_EQ(reflectionTexture(material), rt);
    EXPECT_EQ(reflectionCameras().size(), 1u);
    // A texture made anew each frame without freeing the old one would raise this count.
    EXPECT_EQ(renderTextures(), 1);
}

TEST_F(Mirror, NoMaterialOrADisabledRendererMakesNothing) {
    // Three ways for a mirror to have nothing to draw; in each, the frame must hold the main
    // camera alone and no resources may be made.
    enum class Setup { NoMaterial, DisabledRenderer, DisabledMirror };
    for (Setup setup : {Setup::NoMaterial, Setup::DisabledRenderer, Setup::DisabledMirror}) {
        SCOPED_TRACE(int(setup));
        MirrorReflection* mirror = addMirror();
        if (setup == Setup::NoMaterial) renderer->setSharedMaterials({});
        if (setup == Setup::DisabledRenderer) renderer->setEnabled(false);
        if (setup == Setup::DisabledMirror) mirror->setEnabled(false);
        e.step(kFrame);
        EXPECT_EQ(renderTextures(), 0);
        EXPECT_TRUE(reflectionCameras().empty());
        EXPECT_EQ(rs.frame().cameras.size(), 1u);
        // Removed at once, so the next setup starts without a mirror from the previous one.
        e.destroyImmediate(&mirror->object());
    }
}

TEST_F(Mirror, TwoCamerasGetTwoReflectionCamerasAndEachViewItsOwnMatrix) {
    MirrorReflection* mirror = addMirror();
    Object* second = e.createObject("Side Camera");
    second->transform().setPosition({1.5f, 0.5f, 0.5f});
    second->transform().setEulerAngles({0, -10, 0});
    Camera* side = second->addComponent<Camera>();
    // The higher depth puts this camera after the main one, which fixes the indices used below.
    side->depth = 1;
    e.step(kFrame);

    std::vector<std::string> names;
    for (Object* o : reflectionCameras()) names.push_back(o->name());
    // The order in which the search finds cameras isn't part of the rule, so both lists are sorted
    // before comparing.
    std::sort(names.begin(), names.end());
    std::string id = std::to_string(mirror->object().instanceId());
    std::vector<std::string> want = {
        "Mirror Refl Camera id" + id + " for " + std::to_string(main->object().instanceId()),
        "Mirror Refl Camera id" + id + " for " + std::to_string(side->object().instanceId())};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);

    // Reflection of the main camera, the main camera, reflection of the side one, the side one.
    const render::Frame& f = rs.frame();
    ASSERT_EQ(f.cameras.size(), 4u);
    // localToWorld already scales by (0.4, 1, 0.4); the extra 0.4 on y makes it the uniform 0.4
    // the mirror uses.
    glm::mat4 model = mirror->transform().localToWorld() * glm::scale(glm::mat4(1), glm::vec3(1, 0.4f, 1));
    // Both views draw with one shared material, so each needs the values as they stood for its own
    // camera. Entries 1 and 3 are the ordinary views, after their reflections at 0 and 2.
    const render::Material* forMain = render::viewMaterial(f, f.cameras[1], material, rs.resources());
    const render::Material* forSide = render::viewMaterial(f, f.cameras[3], material, rs.resources());
    ASSERT_TRUE(forMain && forSide);
    expectMatNear(forMain->matrix("_ProjMatrix"), expectedProjMatrix(*main, model));
    expectMatNear(forSide->matrix("_ProjMatrix"), expectedProjMatrix(*side, model));
    // Guards against both views getting the same matrix, which a comparison with loose
    // expectations could miss.
    EXPECT_GT(glm::length(forMain->matrix("_ProjMatrix")[3] - forSide->matrix("_ProjMatrix")[3]), 0.1f);
    // The shared material holds the last camera's values.
    expectMatNear(rs.resources().material(material)->matrix("_ProjMatrix"), expectedProjMatrix(*side, model));
}

TEST_F(Mirror, ANewTextureSizeReplacesTheTexture) {
    MirrorReflection* mirror = addMirror();
    e.step(kFrame);
    const render::RenderTexture* before = reflectionTexture(material);
    ASSERT_NE(before, nullptr);
    // The handle is kept from before the resize because the material will refer to the new texture
    // afterwards.
    render::TextureHandle oldColour = rs.resources().material(material)->texture("_ReflectionTex");
    // The size is compared on the next render, so a plain assignment is enough and no call is
    // needed to apply it.
    mirror->m_TextureSize = 512;
    e.step(kFrame);
    const render::RenderTexture* after = reflectionTexture(material);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->width, 512);
    EXPECT_EQ(after->height, 512);
    EXPECT_EQ(rs.resources().texture(oldColour), nullptr);  // the old one is gone
    EXPECT_EQ(renderTextures(), 1);
}

TEST_F(Mirror, SwitchingOffFreesEverythingAndSwitchingOnRebuilds) {
    MirrorReflection* mirror = addMirror();
    e.step(kFrame);
    ASSERT_EQ(renderTextures(), 1);
    ASSERT_EQ(reflectionCameras().size(), 1u);

    mirror->setEnabled(false);
    // Checked with no step in between: switching off must free the texture and the camera at once.
    EXPECT_EQ(renderTextures(), 0);
    EXPECT_TRUE(reflectionCameras().empty());
    // A further frame shows that a mirror that is switched off doesn't build them again.
    e.step(kFrame);
    EXPECT_EQ(rs.frame().cameras.size(), 1u);

    mirror->setEnabled(true);
    e.step(kFrame);
    EXPECT_EQ(renderTextures(), 1);
    EXPECT_EQ(reflectionCameras().size(), 1u);
    EXPECT_NE(reflectionTexture(material), nullptr);

    // Destroying the object frees them too.
    e.destroy(&mirror->object());
    // A frame runs before these checks, unlike the ones after setEnabled(false).
    e.step(kFrame);
    EXPECT_EQ(renderTextures(), 0);
    EXPECT_TRUE(reflectionCameras().empty());
}

TEST_F(Mirror, AReflectionCameraDestroyedElsewhereIsReplaced) {
    addMirror();
    e.step(kFrame);
    auto refl = reflectionCameras();
    ASSERT_EQ(refl.size(), 1u);
    // The mirror isn't told about this, so it must notice on the next render that its camera is
    // gone and not use the dead object.
    e.destroyImmediate(refl[0]);
    e.step(kFrame);
    EXPECT_EQ(reflectionCameras().size(), 1u);
    // Two entries show that the replacement is really rendered in the same frame and not just
    // created.
    EXPECT_EQ(rs.frame().cameras.size(), 2u);
}

TEST_F(Mirror, AMirrorScaledTwoOneThreeMapsItsSurfaceScaledTwoTwoTwo) {
    MirrorReflection* mirror = addMirror();
    mirror->transform().setLocalScale({2, 1, 3});
    e.step(kFrame);
    // The uniform scale is taken from x, 2, and not from y, 1, or z, 3.
    EXPECT_FLOAT_EQ(mirror->custom_scale, 2);
    glm::mat4 model = glm::translate(glm::mat4(1), {0, 0, 5}) * glm::mat4_cast(mirror->transform().rotation()) *
                      glm::scale(glm::mat4(1), glm::vec3(2));
    expectMatNear(rs.resources().material(material)->matrix("_ProjMatrix"), expectedProjMatrix(*main, model));
}

TEST_F(Mirror, ACameraBehindTheMirrorKeepsTheLastPicture) {
    addMirror();
    e.step(kFrame);
    // Copied by value, since the material itself is what a wrongly run render would overwrite.
    const glm::mat4 before = rs.resources().material(material)->matrix("_ProjMatrix");
    const render::TextureHandle texture = rs.resources().material(material)->texture("_ReflectionTex");

    // Behind the plane, looking back at it; then just inside the clipping offset.
    for (glm::vec3 at : {glm::vec3(0, 0, 8), glm::vec3(0, 0, 4.95f)}) {
        main->transform().setPosition(at);
        main->transform().setEulerAngles({0, 180, 0});
        e.step(kFrame);
        EXPECT_EQ(rs.frame().cameras.size(), 1u);
        const render::Material* m = rs.resources().material(material);
        // Exact equality: the matrix must be left as it was, not worked out again for the new
        // viewpoint.
        EXPECT_EQ(m->matrix("_ProjMatrix"), before);
        EXPECT_EQ(m->texture("_ReflectionTex"), texture);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m->matrix("_ProjMatrix")[c][r]));
    }
}

TEST_F(Mirror, MirrorsInsideAReflectionAreNotRenderedAgain) {
    // The second mirror needs its own material, since mirrors that share one would overwrite each
    // other's texture and matrix.
    MaterialHandle other = rs.addMaterial(Material{.shader = ShaderKind::Mirror});
    // With centres at -2.5 and 2.5 and a width of 4, the mirrors stand side by side with a gap of
    // 1, and both are in the main camera's view.
    addMirror({-2.5f, 0, 5});
    addMirror({2.5f, 0, 5}, other);
    e.step(kFrame);
    // Each mirror renders once for the main camera; neither renders inside the other's reflection.
    EXPECT_EQ(rs.frame().cameras.size(), 3u);
    EXPECT_EQ(reflectionCameras().size(), 2u);
    EXPECT_EQ(renderTextures(), 2);
}
