// One 1280x720 frame of 2,000 lit primitives and 100 UI widgets (a panel and a label each),
// drawn by the GL renderer (llvmpipe under Xvfb) and counted by the null renderer; the Scene cases
// build the same frame from scene objects (camera, light, mesh renderers) through the render
// system's gather in the engine's frame. Three of the colours and the ground carry procedural
// textures, and the sun casts shadows. FD_BENCH_SCREENSHOT=file.png saves the GL frame. The
// Mirror case draws the scene's frame with a planar mirror in view and without it, side by side.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "game/effects/MirrorReflection.h"
#include "tests/support/TestServices.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cstdlib>
#include <random>

using namespace eng::render;

namespace {

const glm::vec3 palette[] = {{0.91f, 0.45f, 0.32f}, {0.36f, 0.62f, 0.84f}, {0.95f, 0.80f, 0.35f},
                             {0.48f, 0.75f, 0.45f}, {0.80f, 0.52f, 0.75f}, {0.92f, 0.90f, 0.86f},
                             {0.55f, 0.42f, 0.33f}, {0.30f, 0.35f, 0.45f}};
const PrimitiveType shapes[] = {PrimitiveType::Box,    PrimitiveType::Box,     PrimitiveType::Box,
                                PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};

// 100 widgets: a panel and a label each, with some fill bars and radial timers.
void addWidgets(Frame& f) {
    for (int i = 0; i < 100; ++i) {
        float x = 10.0f + float(i % 10) * 126.0f, y = 10.0f + float(i / 10) * 34.0f;
        if (i >= 50) y += 360;
        UiRect r;
        r.rect = {x, y, 120, 30};
        r.color = {0.1f, 0.1f, 0.15f, 0.75f};
        if (i % 10 == 3) {
            r.fill = FillMethod::Horizontal;
            r.fillAmount = 0.6f;
            r.color = {0.2f, 0.8f, 0.3f, 0.9f};
        } else if (i % 10 == 7) {
            r.rect = {x + 45, y, 30, 30};
            r.fill = FillMethod::Radial360;
            r.fillAmount = 0.35f;
            r.color = {1.0f, 0.8f, 0.2f, 0.95f};
        }
        f.addUiRect(r);
        UiText t;
        t.text = i % 10 == 0 ? "Caf\xC3\xA9 " + std::to_string(i) : "Label " + std::to_string(i);
        t.rect = r.rect;
        t.style.size = i % 4 == 0 ? 14.0f : 20.0f;
        t.style.hAlign = HAlign::Center;
        t.style.vAlign = VAlign::Middle;
        t.color = {1, 1, 1, 1};
        f.addUiText(t);
    }
}

void buildScene(RenderResources& res, Frame& f, int width, int height) {
    f.clear();
    f.width = width;
    f.height = height;
    CameraView cam;
    glm::vec3 eye(0, 22, -38);
    glm::quat look = glm::quatLookAtLH(glm::normalize(glm::vec3(0, 0, 4) - eye), glm::vec3(0, 1, 0));
    cam.view = worldToCameraMatrix(eye, look);
    cam.projection = perspective(60, float(width) / float(height), 0.3f, 200);
    f.cameras.push_back(cam);
    f.light.direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.5f));
    f.light.intensity = 0.9f;

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<MaterialHandle> mats;
    for (const glm::vec3& c : palette) mats.push_back(res.addMaterial(Material{.color = glm::vec4(c, 1)}));
    // A house's surfaces: planks, tiles, fabric and a lawn, laid on in world metres.
    const char* surfaces[] = {"wood", "tiles", "fabric"};
    for (size_t k = 0; k < 3; ++k) {
        Material* m = res.material(mats[k]);
        m->mainTexture = res.proceduralTexture(surfaces[k]);
        m->worldMapped = true;
        m->mainTextureScale = glm::vec2(1.0f);
    }
    MaterialHandle ground = res.addMaterial(Material{.color = {0.6f, 0.65f, 0.55f, 1},
                                                     .mainTexture = res.proceduralTexture("grass"),
                                                     .mainTextureScale = glm::vec2(0.25f),
                                                     .worldMapped = true});
    f.meshes.push_back(
        {res.primitive(PrimitiveType::Plane), ground, glm::scale(glm::mat4(1), glm::vec3(8, 1, 8)), glm::vec4(1), 0});
    for (int i = 1; i < 2000; ++i) {
        int gx = i % 50, gz = i / 50;
        glm::vec3 pos(float(gx) - 24.5f, 0.5f + u(rng) * 1.5f, float(gz) - 12);
        glm::mat4 m = glm::translate(glm::mat4(1), pos);
        m = glm::rotate(m, u(rng) * 6.28f, glm::normalize(glm::vec3(u(rng) - 0.5f, 1, u(rng) - 0.5f)));
        m = glm::scale(m, glm::vec3(0.4f + u(rng) * 0.4f, 0.4f + u(rng) * 0.5f, 0.4f + u(rng) * 0.4f));
        f.meshes.push_back({res.primitive(shapes[i % 6]), mats[size_t(i) % mats.size()], m, glm::vec4(1), 0});
    }

    addWidgets(f);
}

struct GlSetup {
    std::unique_ptr<Window> window;
    RenderResources res;
    std::unique_ptr<GlRenderer> renderer;
    Frame frame;
    bool ok = false;
    GlSetup() {
        eng::Log::setQuiet(true);
        if (!std::getenv("DISPLAY")) return;
        WindowOptions o;
        o.vsync = false;
        window = Window::create(o);
        if (!window) return;
        renderer = std::make_unique<GlRenderer>(res);
        glm::ivec2 s = window->drawableSize();
        buildScene(res, frame, s.x, s.y);
        ok = renderer->isReady();
    }
};

GlSetup& gl() {
    static GlSetup s;
    return s;
}

void report(benchmark::State& state, const RenderStats& s) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["meshDraws"] = s.meshDraws;
    state.counters["triangles"] = double(s.triangles);
    state.counters["uiGlyphs"] = s.uiGlyphs;
}

// Render and wait for the GPU (llvmpipe's threads) to finish.
void BM_GlFrame(benchmark::State& state) {
    GlSetup& g = gl();
    if (!g.ok) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        g.renderer->render(g.frame);
        glFinish();
    }
    report(state, g.renderer->stats());
    if (const char* shot = std::getenv("FD_BENCH_SCREENSHOT")) {
        g.renderer->render(g.frame);
        g.window->saveScreenshot(shot);
    }
}
BENCHMARK(BM_GlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Render and present (vsync off): what a frame of the game costs on screen.
void BM_GlFramePresented(benchmark::State& state) {
    GlSetup& g = gl();
    if (!g.ok) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        g.renderer->render(g.frame);
        g.window->swap();
        SDL_PumpEvents();
    }
    glFinish();
    report(state, g.renderer->stats());
}
BENCHMARK(BM_GlFramePresented)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same, with one caster in the shadow's square moving every frame: the patch of the shadow
// map it leaves and enters is drawn again each frame, as while the player walks.
void BM_GlFrameMovingCaster(benchmark::State& state) {
    GlSetup& g = gl();
    if (!g.ok) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    Frame frame = g.frame;
    // The draw nearest where the sun's line through the shadow square's centre meets the props.
    const glm::mat4 toWorld = glm::inverse(frame.cameras[0].view);
    const glm::vec3 focus = shadowFocus(frame.shadows, glm::vec3(toWorld[3]), -glm::normalize(glm::vec3(toWorld[2])));
    const glm::vec3 sun = glm::normalize(frame.light.direction);
    const glm::vec3 target = focus + sun * ((1.0f - focus.y) / sun.y);
    size_t mover = 1;
    for (size_t i = 1; i < frame.meshes.size(); ++i)
        if (glm::distance(glm::vec3(frame.meshes[i].model[3]), target) <
            glm::distance(glm::vec3(frame.meshes[mover].model[3]), target))
            mover = i;
    const glm::mat4 start = frame.meshes[mover].model;
    const int redrawsBefore = g.renderer->shadowMapRedraws(), patchesBefore = g.renderer->shadowMapPartialRedraws();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        frame.meshes[mover].model = glm::translate(glm::mat4(1), glm::vec3(std::sin(t), 0, 0)) * start;
        g.renderer->render(frame);
        g.window->swap();
        SDL_PumpEvents();
    }
    glFinish();
    report(state, g.renderer->stats());
    state.counters["shadowRedraws"] = double(g.renderer->shadowMapRedraws() - redrawsBefore);
    state.counters["shadowPatches"] = double(g.renderer->shadowMapPartialRedraws() - patchesBefore);
}
BENCHMARK(BM_GlFrameMovingCaster)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_NullFrame(benchmark::State& state) {
    eng::Log::setQuiet(true);
    RenderResources res;
    NullRenderer renderer(res);
    Frame frame;
    buildScene(res, frame, 1280, 720);
    for (auto _ : state) renderer.render(frame);
    report(state, renderer.stats());
}
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);

// The same picture built from scene objects: a camera, the sun and 2,000 mesh renderers, the
// primitives grouped under 40 row objects so world matrices walk a parent chain as in a level.
struct SceneSetup {
    testsupport::TestEngine engine{testsupport::traceOff};
    eng::RenderSystem graphics{engine};
    explicit SceneSetup(glm::ivec2 size) {
        eng::Log::setQuiet(true);
        graphics.setScreenSize(size);
        glm::vec3 eye(0, 22, -38);
        eng::Object* cam = engine.createObject("Main Camera");
        cam->transform().setPosition(eye);
        cam->transform().lookAt({0, 0, 4});
        auto* camera = cam->addComponent<eng::Camera>();
        camera->farClipPlane = 200;
        eng::Object* sun = engine.createObject("Sun");
        sun->transform().lookAt(glm::normalize(glm::vec3(-0.4f, -1.0f, 0.5f)));
        sun->addComponent<eng::Light>()->intensity = 0.9f;

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        std::vector<MaterialHandle> mats;
        for (const glm::vec3& c : palette) mats.push_back(graphics.addMaterial(Material{.color = glm::vec4(c, 1)}));
        const char* surfaces[] = {"wood", "tiles", "fabric"};
        for (size_t k = 0; k < 3; ++k) {
            Material* m = graphics.resources().material(mats[k]);
            m->mainTexture = graphics.resources().proceduralTexture(surfaces[k]);
            m->worldMapped = true;
            m->mainTextureScale = glm::vec2(1.0f);
        }
        eng::Object* ground = engine.createObject("Ground");
        ground->transform().setLocalScale({8, 1, 8});
        ground->addComponent<eng::MeshRenderer>(
            graphics.primitive(PrimitiveType::Plane),
            graphics.addMaterial(Material{.color = {0.6f, 0.65f, 0.55f, 1},
                                          .mainTexture = graphics.resources().proceduralTexture("grass"),
                                          .mainTextureScale = glm::vec2(0.25f),
                                          .worldMapped = true}));
        std::vector<eng::Object*> rows;
        for (int gz = 0; gz < 40; ++gz) {
            rows.push_back(engine.createObject("Row"));
            rows.back()->transform().setPosition({0, 0, float(gz) - 12});
        }
        for (int i = 1; i < 2000; ++i) {
            eng::Object* o = engine.createObject("Prop", rows[size_t(i / 50)]);
            o->transform().setLocalPosition({float(i % 50) - 24.5f, 0.5f + u(rng) * 1.5f, 0});
            o->transform().setLocalRotation(
                glm::angleAxis(u(rng) * 6.28f, glm::normalize(glm::vec3(u(rng) - 0.5f, 1, u(rng) - 0.5f))));
            o->transform().setLocalScale({0.4f + u(rng) * 0.4f, 0.4f + u(rng) * 0.5f, 0.4f + u(rng) * 0.4f});
            o->addComponent<eng::MeshRenderer>(graphics.primitive(shapes[i % 6]), mats[size_t(i) % mats.size()]);
        }
    }
    // One engine frame (its render phase gathers the scene), then the UI the front end appends.
    const Frame& frame() {
        engine.step(1.0 / 60);
        addWidgets(graphics.frame());
        return graphics.frame();
    }
};

SceneSetup& scene() {
    static SceneSetup s(gl().ok ? gl().window->drawableSize() : glm::ivec2(1280, 720));
    return s;
}

// The render phase alone: 2,000 mesh renderers, the camera and the light into a Frame.
void BM_SceneGather(benchmark::State& state) {
    SceneSetup& s = scene();
    for (auto _ : state) {
        s.engine.step(1.0 / 60);
        benchmark::DoNotOptimize(s.graphics.frame().meshes.data());
    }
    state.counters["meshDraws"] = double(s.graphics.frame().meshes.size());
}
BENCHMARK(BM_SceneGather)->Unit(benchmark::kMicrosecond);

void BM_SceneNullFrame(benchmark::State& state) {
    SceneSetup& s = scene();
    NullRenderer renderer(s.graphics.resources());
    for (auto _ : state) renderer.render(s.frame());
    report(state, renderer.stats());
}
BENCHMARK(BM_SceneNullFrame)->Unit(benchmark::kMicrosecond);

// What a window frame of the game costs: engine frame, gather, UI, GL draw, present (vsync off).
void BM_SceneGlFramePresented(benchmark::State& state) {
    GlSetup& g = gl();
    if (!g.ok) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    SceneSetup& s = scene();
    GlRenderer renderer(s.graphics.resources());
    for (auto _ : state) {
        renderer.render(s.frame());
        g.window->swap();
        SDL_PumpEvents();
    }
    glFinish();
    report(state, renderer.stats());
}
BENCHMARK(BM_SceneGlFramePresented)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Mirrors of the scene, made once, inactive until a case switches one on. 0: a standing 16 x 10
// mirror beyond the props, facing the camera, whose reflection shows most of them again. 1: a
// mirror floor under all the props, which covers most of the screen.
eng::Object* mirror(int layout) {
    static eng::Object* made[2] = {};
    if (made[layout]) return made[layout];
    SceneSetup& s = scene();
    eng::Object* o = s.engine.createObject("Mirror");
    if (layout == 0) {
        o->transform().setPosition({0, 5, 30});
        o->transform().setEulerAngles({-90, 0, 0});
        o->transform().setLocalScale({1.6f, 1, 1.0f});
    } else {
        o->transform().setPosition({0, 0.01f, 0});
        o->transform().setLocalScale({6, 1, 4});
    }
    o->addComponent<eng::MeshRenderer>(s.graphics.primitive(PrimitiveType::Plane),
                                       s.graphics.addMaterial(Material{.shader = ShaderKind::Mirror}));
    o->addComponent<MirrorReflection>();
    o->setActive(false);
    return made[layout] = o;
}

// The scene's window frame without a mirror and with it (the layout of mirror()), alternately, so that the load of the
// machine weighs on both alike: the counters msWithout and msWith are their mean times and
// mirrorCost their ratio less one. Without it, the mirror's renderer is switched off (it keeps
// its texture and camera, as a mirror out of view does).
void BM_SceneGlMirror(benchmark::State& state) {
    GlSetup& g = gl();
    if (!g.ok) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    SceneSetup& s = scene();
    GlRenderer renderer(s.graphics.resources());
    eng::Object* m = mirror(int(state.range(0)));
    m->setActive(true);
    auto* surface = m->getComponent<eng::MeshRenderer>();
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2]{};
    int cameras[2]{};
    auto frame = [&](int withMirror) {
        surface->setEnabled(withMirror != 0);
        Clock::time_point t0 = Clock::now();
        renderer.render(s.frame());
        g.window->swap();
        SDL_PumpEvents();
        glFinish();
        spent[withMirror] += Clock::now() - t0;
        cameras[withMirror] = renderer.stats().cameras;
    };
    frame(1);  // the first frame makes the texture and the reflection camera
    spent[1] = {};
    for (auto _ : state) {
        frame(0);
        frame(1);
    }
    const double n = double(state.iterations());
    const double without = std::chrono::duration<double, std::milli>(spent[0]).count() / n;
    const double with = std::chrono::duration<double, std::milli>(spent[1]).count() / n;
    state.counters["msWithout"] = without;
    state.counters["msWith"] = with;
    state.counters["mirrorCost"] = with / without - 1;
    state.counters["camerasWith"] = cameras[1];
    state.counters["camerasWithout"] = cameras[0];
    if (const char* shot = std::getenv("FD_BENCH_MIRROR_SCREENSHOT")) {
        renderer.render(s.frame());
        g.window->saveScreenshot(shot);
    }
    m->setActive(false);
}
BENCHMARK(BM_SceneGlMirror)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
