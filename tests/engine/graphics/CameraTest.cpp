#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/FramePlan.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace eng;
using render::PrimitiveType;

namespace {

int logLinesOf(const std::string& level) {
    int n = 0;
    for (const auto& ev : Trace::get().capturedOfType("log")) n += ev["level"] == level;
    return n;
}

// Renders a hidden camera into a texture each time a camera is about to draw its object, with
// the winding flipped, like a mirror does.
class Reflector : public Behaviour {
public:
    Camera* hidden = nullptr;
    std::vector<std::string> seenBy;
    void onEnabled() override {
        object().getComponent<MeshRenderer>()->setWillRenderObject(*this, [this](Camera& c) { willRender(c); });
    }
    void willRender(Camera& drawing) {
        seenBy.push_back(drawing.object().name());
        if (&drawing == hidden) return;
        RenderSystem& rs = *RenderSystem::current();
        EXPECT_EQ(Camera::current(), &drawing);
        hidden->setWorldToCameraMatrix(drawing.worldToCameraMatrix() * glm::scale(glm::mat4(1), {1, -1, 1}));
        rs.setInvertCulling(true);
        hidden->render();
        rs.setInvertCulling(false);
    }
};

class CameraViews : public ::testing::Test {
protected:
    CameraViews() {
        Log::setQuiet(true);
        Trace::get().captureInMemory(true);
        Trace::get().clearCaptured();
        rs.setScreenSize({1280, 720});
        Object* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 0, -10});
        main = cam->addComponent<Camera>();
    }
    // A mirror quad straight ahead of the main camera, on `layer`.
    Reflector* addMirror(int layer = 0) {
        Object* m = e.createObject("Mirror");
        m->setLayer(layer);
        m->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Quad), rs.addMaterial({}));
        Object* h = e.createObject("Reflection camera");
        Camera* c = h->addComponent<Camera>();
        c->setEnabled(false);
        c->targetTexture = rs.resources().addRenderTexture(256, 256);
        auto* r = m->addComponent<Reflector>();
        r->hidden = c;
        return r;
    }

    Engine e;
    RenderSystem rs{e};
    Camera* main = nullptr;
};

}  // namespace

TEST_F(CameraViews, MatricesFollowTheTransformUntilSetAndAfterReset) {
    glm::mat4 fromTransform = render::worldToCameraMatrix({0, 0, -10}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(main->worldToCameraMatrix(), fromTransform);
    EXPECT_EQ(main->projectionMatrix(), render::perspective(60, 1280.0f / 720.0f, 0.3f, 1000));

    glm::mat4 custom = glm::translate(glm::mat4(1), {5, 0, 0});
    main->setWorldToCameraMatrix(custom);
    main->setProjectionMatrix(custom);
    main->transform().setPosition({1, 2, 3});
    e.step(1.0 / 60);
    EXPECT_EQ(rs.frame().cameras.at(0).view, custom);
    EXPECT_EQ(rs.frame().cameras.at(0).projection, custom);

    main->resetWorldToCameraMatrix();
    main->resetProjectionMatrix();
    main->orthographic = true;
    main->orthographicSize = 3;
    main->setAspect(2);
    EXPECT_EQ(main->worldToCameraMatrix(), render::worldToCameraMatrix({1, 2, 3}, glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(main->projectionMatrix(), render::orthographic(3, 2, 0.3f, 1000));
}

TEST_F(CameraViews, WorldToScreenPointPutsTheViewCentreMidScreen) {
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    } cases[] = {
        {{0, 0, 0}, {640, 360, 10}},
        {{0, 0, 10}, {640, 360, 20}},
    };
    for (const Case& c : cases) {
        glm::vec3 s = main->worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
    }
    // +X is right on screen and +Y up (pixels from the bottom-left).
    glm::vec3 rightUp = main->worldToScreenPoint({1, 1, 0});
    EXPECT_GT(rightUp.x, 640);
    EXPECT_GT(rightUp.y, 360);
}

TEST_F(CameraViews, WillRenderHookDrawsAHiddenCameraBeforeTheDrawingOne) {
    Reflector* mirror = addMirror();
    e.step(1.0 / 60);
    const auto& cams = rs.frame().cameras;
    ASSERT_EQ(cams.size(), 2u);
    EXPECT_EQ(cams[0].target, mirror->hidden->targetTexture);
    EXPECT_TRUE(cams[0].invertCulling);
    EXPECT_FALSE(cams[1].invertCulling);
    EXPECT_FALSE(cams[1].target);
    // The hidden camera itself sees the mirror too and is offered the hook (the mirror guards it).
    EXPECT_EQ(mirror->seenBy, (std::vector<std::string>{"Main Camera", "Reflection camera"}));
    EXPECT_EQ(Camera::current(), nullptr);
    EXPECT_EQ(Camera::main(), main);
}

TEST_F(CameraViews, WillRenderHookOnlyForVisibleLiveOwners) {
    Reflector* mirror = addMirror(4);
    main->cullingMask = ~(1u << 4);
    e.step(1.0 / 60);
    EXPECT_TRUE(mirror->seenBy.empty());  // on a layer the camera leaves out

    main->cullingMask = ~0u;
    main->transform().setLocalEulerAngles({0, 180, 0});  // looking away
    e.step(1.0 / 60);
    EXPECT_TRUE(mirror->seenBy.empty());

    main->transform().setLocalEulerAngles({0, 0, 0});
    mirror->setEnabled(false);
    e.step(1.0 / 60);
    EXPECT_TRUE(mirror->seenBy.empty());

    mirror->setEnabled(true);
    e.step(1.0 / 60);
    EXPECT_EQ(mirror->seenBy.size(), 2u);
    auto* renderer = mirror->object().getComponent<MeshRenderer>();
    e.destroy(mirror);
    e.step(1.0 / 60);  // destroyed at the end of this frame
    e.step(1.0 / 60);
    EXPECT_FALSE(renderer->hasWillRenderObject());
    EXPECT_EQ(rs.frame().cameras.size(), 1u);
}

TEST_F(CameraViews, RenderingOutsideTheRenderPhaseOrWithoutEndIsRefused) {
    main->render();
    EXPECT_EQ(logLinesOf("warning"), 1);
    EXPECT_TRUE(rs.frame().cameras.empty());

    // A hook that renders its own camera again would never end: it stops at a fixed depth.
    Object* m = e.createObject("Echo");
    auto* r = m->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Box), rs.addMaterial({}));
    r->setWillRenderObject(*r, [](Camera& c) { c.render(); });
    e.step(1.0 / 60);
    EXPECT_EQ(logLinesOf("error"), 1);
    EXPECT_EQ(rs.frame().cameras.size(), 8u);
}

TEST_F(CameraViews, WhatAHookSetsInItsMaterialHoldsForThatCameraAlone) {
    Object* m = e.createObject("Mirror");
    render::MaterialHandle mat = rs.addMaterial({});
    auto* r = m->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Quad), mat);
    // Each camera's hook leaves its own depth in the material, as a mirror leaves its matrix.
    r->setWillRenderObject(*r, [&](Camera& c) {
        rs.resources().material(mat)->setFloat("_Depth", c.depth);
        rs.setPerPixelLightCount(c.depth > 0 ? 0 : 1);
    });
    Object* second = e.createObject("Second Camera");
    second->transform().setPosition({0, 0, -8});
    second->addComponent<Camera>()->depth = 2;
    e.step(1.0 / 60);
    const render::Frame& f = rs.frame();
    ASSERT_EQ(f.cameras.size(), 2u);
    EXPECT_EQ(render::viewMaterial(f, f.cameras[0], mat, rs.resources())->getFloat("_Depth"), 0);
    EXPECT_EQ(render::viewMaterial(f, f.cameras[1], mat, rs.resources())->getFloat("_Depth"), 2);
    EXPECT_EQ(rs.resources().material(mat)->getFloat("_Depth"), 2);  // the shared one: the last
    // The per-pixel light count in force when a view is taken is that view's.
    EXPECT_EQ(f.cameras[0].pixelLightCount, 1);
    EXPECT_EQ(f.cameras[1].pixelLightCount, 0);
}
