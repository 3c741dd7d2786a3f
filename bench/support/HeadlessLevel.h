#pragma once
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticsSetup.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

namespace benchsupport {

// What a headless run has around a level scene: physics, navigation, the render system with the
// null renderer, the UI, a store with the level to open and the analytics logger (over a fake HTTP
// service); frames of 1/60 s, each planned by the null renderer as the real one would draw it.
struct HeadlessLevel {
    testsupport::TestEngine engine{testsupport::traceOff};
    eng::RenderSystem graphics{engine};
    eng::PhysicsWorld physics{engine};
    eng::Navigation navigation{engine};
    eng::UiSystem ui{engine};
    eng::render::NullRenderer renderer{graphics.resources()};
    std::string scene;

    HeadlessLevel(std::string sceneName, eng::SceneCatalogue::Builder build, std::string_view levelKey, int level)
        : scene(std::move(sceneName)) {
        eng::Log::setQuiet(true);
        declareGameSettings(engine.settings);
        engine.store.write(levelKey, level);
        ui.setScreenSize({1280, 720});
        ui.setTargetFrame(&graphics.frame());
        addAnalyticsObjects(engine);
        engine.scenes().add("Splash", 0, [](eng::Engine&) {});
        engine.scenes().add(scene, 1, std::move(build));
    }

    void frame() {
        engine.step(1.0 / 60);
        renderer.render(graphics.frame());
    }
    void load() {
        engine.loadScene(scene);
        frame();
    }
};

// Loading the scene again (as Next and Restart do), with the navigation mesh cached from before.
template <class Headless>
void reloads(benchmark::State& state) {
    Headless run(0);
    run.load();
    for (auto _ : state) run.load();
}

// The first load of a run, which also builds the navigation mesh.
template <class Headless>
void firstLoads(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Headless>(0);
        state.ResumeTiming();
        run->load();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
}

}  // namespace benchsupport
