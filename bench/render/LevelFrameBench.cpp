// A gameplay frame of Episode 1 as the player sees it: "Game Play" at a level, past its opening
// overlay, the countdown running and the mother walking in a circle, its frame (the house, the
// family, the HUD) drawn by the GL renderer at 1280x720 (llvmpipe under Xvfb) and presented with
// vsync off. Arg: the level. cpuMsPerFrame: the CPU time of all the process's threads a frame.
// The Episode 2 case draws the drive down the street to the clothes shop instead.
#include "bench/support/HeadlessLevel.h"
#include "content/Episode2Scene.h"
#include "content/GamePlayScene.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerTurn.h"
#include "game/episode2/CarConditioner_Ep2.h"
#include "game/episode2/Episode2_Manager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

struct Level : benchsupport::HeadlessLevel {
    explicit Level(int level) : HeadlessLevel("Game Play", buildGamePlayScene, ProgressKeys::CurentLevel, level) {}
};

// CPU time of every thread of the process (the game's and the rasteriser's): the work a frame
// costs, which a loaded machine stretches far less than the wall-clock time.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

eng::render::Window* window() {
    static std::unique_ptr<eng::render::Window> w = [] {
        eng::Log::setQuiet(true);
        std::unique_ptr<eng::render::Window> made;
        if (!std::getenv("DISPLAY")) return made;
        eng::render::WindowOptions o;
        o.vsync = false;
        made = eng::render::Window::create(o);
        return made;
    }();
    return w.get();
}

struct Episode2Level : benchsupport::HeadlessLevel {
    explicit Episode2Level(int level)
        : HeadlessLevel("GameEpisode2", buildEpisode2Scene, ProgressKeys::Ep2_currentLvl, level) {}
};

bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }

// Frames `run` until `done` holds, for at most `seconds` of game time.
template <class Run, class Done>
bool frameUntil(Run& run, Done done, int seconds) {
    for (int i = 0; i < 60 * seconds; ++i) {
        if (done()) return true;
        run.frame();
    }
    return done();
}

// Presents `run`'s frames for the benchmark's iterations, stepping the game between them.
template <class Run>
void presentFrames(benchmark::State& state, eng::render::Window& w, Run& run) {
    eng::render::GlRenderer renderer(run.graphics.resources());
    if (!renderer.isReady()) {
        state.SkipWithError("the GL renderer did not start");
        return;
    }
    renderer.render(run.graphics.frame());  // uploads the level's meshes and textures
    w.swap();
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        run.engine.step(1.0 / 60);
        renderer.render(run.graphics.frame());
        w.swap();
        SDL_PumpEvents();
    }
    glFinish();
    state.counters["cpuMsPerFrame"] = (processCpuSeconds() - cpuStart) * 1000.0 / double(state.iterations());
    const eng::render::RenderStats& s = renderer.stats();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cameras"] = s.cameras;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["meshDraws"] = s.meshDraws;
    state.counters["triangles"] = double(s.triangles);
    state.counters["shadowRedraws"] = renderer.shadowMapRedraws();
    state.counters["shadowPatches"] = renderer.shadowMapPartialRedraws();
    if (const char* shot = std::getenv("FD_BENCH_LEVEL_SCREENSHOT")) {
        renderer.render(run.graphics.frame());
        w.saveScreenshot(shot);
    }
}

void BM_LevelGlFramePresented(benchmark::State& state) {
    eng::render::Window* w = window();
    if (!w) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    Level run(static_cast<int>(state.range(0)));
    run.graphics.setScreenSize(w->drawableSize());
    run.ui.setScreenSize(w->drawableSize());
    run.load();
    // Past the opening overlay (three seconds), then the task accepted and the walk begun.
    for (int i = 0; i < 200; ++i) run.frame();
    GameManager* gm = GameManager::instance.get();
    run.ui.pressBound("Task_Ok_Press");  // the task panel's OK: it goes and the countdown starts
    gm->player->getComponent<Move>()->PlayerWalk(1);
    gm->player->getComponent<PlayerTurn>()->TurnRight(true);
    for (int i = 0; i < 60; ++i) run.frame();
    presentFrames(state, *w, run);
}
// A fixed count of frames (five seconds of play), so every build draws the same walk.
BENCHMARK(BM_LevelGlFramePresented)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The drive to the clothes shop: she gets in the car at the driveway and holds the gas, so the
// frames show the street going by.
void BM_Episode2DriveGlFramePresented(benchmark::State& state) {
    eng::render::Window* w = window();
    if (!w) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    Episode2Level run(3);
    run.graphics.setScreenSize(w->drawableSize());
    run.ui.setScreenSize(w->drawableSize());
    run.load();
    Episode2_Manager* gm = Episode2_Manager::instance.get();
    CarConditioner_Ep2* car = gm && gm->PlayerCar ? gm->PlayerCar->getComponent<CarConditioner_Ep2>() : nullptr;
    if (!car || !frameUntil(
                    run, [&] { return gm->countdownRunning(); }, 30)) {
        state.SkipWithError("the level did not start");
        return;
    }
    gm->player->transform().setPosition(car->carEnterPoint->transform().position());
    if (!frameUntil(
            run, [&] { return shown(gm->ActionBtn); }, 5)) {
        state.SkipWithError("no action button at the car");
        return;
    }
    run.ui.pressBound("ActionBtnFunc");
    if (!frameUntil(
            run, [&] { return shown(gm->CarControls) && gm->countdownRunning(); }, 30)) {
        state.SkipWithError("she did not get in the car");
        return;
    }
    run.ui.holdBound("accelerate", true);
    presentFrames(state, *w, run);
}
BENCHMARK(BM_Episode2DriveGlFramePresented)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
