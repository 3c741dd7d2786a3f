// Runs inside Xvfb (CTest starts it with xvfb-run): the real GL renderer through llvmpipe draws a
// mirror scene, and the picture is checked by the colours of its regions.
#include "game/effects/MirrorReflection.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "tests/support/TestServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace eng;
using render::Material;
using render::PrimitiveType;
using render::ShaderKind;

namespace {

struct Counts {
    int red = 0, green = 0, blue = 0, redLeft = 0, redRight = 0;
};

class MirrorPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through CTest, which starts Xvfb)";
        Log::setQuiet(true);
        render::WindowOptions o;
        o.vsync = false;
        window = render::Window::create(o);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        renderer = std::make_unique<render::GlRenderer>(rs.resources());
        ASSERT_TRUE(renderer->isReady()) << renderer->glVersion();
        rs.setScreenSize(window->drawableSize());

        Object* cam = e.createObject("Main Camera");
        cam->setTag("MainCamera");
        Camera* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClear::SolidColor;
        c->backgroundColor = {0, 0, 0, 1};
        // Behind the camera: red on its left, green on its right on the never-reflected layer 4.
        addBox("Red", {-3, 0, -3}, glm::vec3(2), {1, 0, 0, 1}, 0);
        addBox("Green", {3, 0, -3}, glm::vec3(2), {0, 1, 0, 1}, 4);
        // Just behind the mirror: between the reflection camera and the mirror, it would fill
        // the whole reflection without the oblique near plane.
        addBox("Blue", {0, 0, 5.6f}, {8, 6, 0.4f}, {0, 0, 1, 1}, 0);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    void addBox(const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 colour, int layer) {
        Object* o = e.createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        o->transform().setLocalScale(size);
        o->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Box),
                                      rs.addMaterial(Material{.shader = ShaderKind::Unlit, .color = colour}));
    }
    // An 8 x 8 mirror 5 ahead of the camera, facing it.
    MirrorReflection* addMirror() {
        Object* m = e.createObject("Mirror");
        m->transform().setPosition({0, 0, 5});
        m->transform().setEulerAngles({-90, 0, 0});
        m->transform().setLocalScale({0.8f, 1, 0.8f});
        m->addComponent<MeshRenderer>(rs.primitive(PrimitiveType::Plane),
                                      rs.addMaterial(Material{.shader = ShaderKind::Mirror}));
        return m->addComponent<MirrorReflection>();
    }

    Counts draw() {
        e.step(1.0 / 60);
        renderer->render(rs.frame());
        render::Image img;
        EXPECT_TRUE(render::readBackBuffer(img));
        if (const char* keep = std::getenv("FD_KEEP_SCREENSHOT")) window->saveScreenshot(keep);
        window->swap();
        Counts n;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) {
                const uint8_t* p = img.at(x, y);
                bool red = p[0] > 200 && p[1] < 60 && p[2] < 60;
                n.red += red;
                n.redLeft += red && x < img.width / 2;
                n.redRight += red && x >= img.width / 2;
                n.green += p[1] > 200 && p[0] < 60 && p[2] < 60;
                n.blue += p[2] > 200 && p[0] < 60 && p[1] < 60;
            }
        return n;
    }

    std::unique_ptr<render::Window> window;
    testsupport::TestEngine e;
    RenderSystem rs{e};
    std::unique_ptr<render::GlRenderer> renderer;
};

}  // namespace

TEST_F(MirrorPicture, TheMirrorShowsWhatIsBehindTheViewerOnTheSameSide) {
    // Without a mirror nothing is in view: the boxes are behind the camera or beyond the far wall.
    Counts none = draw();
    EXPECT_EQ(none.red, 0);
    EXPECT_EQ(none.green, 0);
    EXPECT_GT(none.blue, 1000);  // the blue box, seen straight on

    addMirror();
    Counts seen = draw();
    EXPECT_GT(seen.red, 300) << "the red box is not in the mirror";
    EXPECT_EQ(seen.redRight, 0) << "the reflection is the wrong way round";
    EXPECT_EQ(seen.green, 0) << "layer 4 was reflected";
    EXPECT_EQ(seen.blue, 0) << "the box behind the mirror shows in it (or through it)";
    EXPECT_EQ(renderer->stats().renderTargetSwitches, 1);
}
