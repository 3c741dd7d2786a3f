// One 1280x720 frame of 2,000 lit primitives and 100 UI widgets (a panel and a label each),
// drawn by the GL renderer (llvmpipe under Xvfb) and counted by the null renderer.
// FD_BENCH_SCREENSHOT=file.png saves the GL frame.
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <random>

using namespace eng::render;

namespace {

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
    const glm::vec3 palette[] = {{0.91f, 0.45f, 0.32f}, {0.36f, 0.62f, 0.84f}, {0.95f, 0.80f, 0.35f}, {0.48f, 0.75f, 0.45f},
                                 {0.80f, 0.52f, 0.75f}, {0.92f, 0.90f, 0.86f}, {0.55f, 0.42f, 0.33f}, {0.30f, 0.35f, 0.45f}};
    for (const glm::vec3& c : palette) mats.push_back(res.addMaterial(Material{.color = glm::vec4(c, 1)}));
    const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Box, PrimitiveType::Box, PrimitiveType::Sphere,
                                   PrimitiveType::Capsule, PrimitiveType::Cylinder};
    MaterialHandle ground = res.addMaterial(Material{.color = {0.6f, 0.65f, 0.55f, 1}});
    f.meshes.push_back({res.primitive(PrimitiveType::Plane), ground, glm::scale(glm::mat4(1), glm::vec3(8, 1, 8)), glm::vec4(1), 0});
    for (int i = 1; i < 2000; ++i) {
        int gx = i % 50, gz = i / 50;
        glm::vec3 pos(float(gx) - 24.5f, 0.5f + u(rng) * 1.5f, float(gz) - 12);
        glm::mat4 m = glm::translate(glm::mat4(1), pos);
        m = glm::rotate(m, u(rng) * 6.28f, glm::normalize(glm::vec3(u(rng) - 0.5f, 1, u(rng) - 0.5f)));
        m = glm::scale(m, glm::vec3(0.4f + u(rng) * 0.4f, 0.4f + u(rng) * 0.5f, 0.4f + u(rng) * 0.4f));
        f.meshes.push_back({res.primitive(types[i % 6]), mats[size_t(i) % mats.size()], m, glm::vec4(1), 0});
    }

    // 100 widgets: a panel and a label each, with some fill bars and radial timers.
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

}  // namespace
