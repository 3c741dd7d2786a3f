#include "bench/support/HeadlessLevel.h"
#include "content/Episode2Scene.h"
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/core/ProgressKeys.h"
#include "game/episode2/Episode2_Manager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// "GameEpisode2" at a level, headless.
struct Headless : benchsupport::HeadlessLevel {
    explicit Headless(int level)
        : HeadlessLevel("GameEpisode2", buildEpisode2Scene, ProgressKeys::Ep2_currentLvl, level) {}
};

// One frame of the delivery (level 1) with its labour cutscene playing: the timeline moving the
// camera and the cast, the dialogue box typing, the HUD.
void BM_Episode2FrameWithACutscene(benchmark::State& state) {
    Headless run(1);
    run.load();
    Episode2_Manager* gm = Episode2_Manager::instance.get();
    for (int i = 0; i < 30; ++i) run.frame();
    for (auto _ : state) {
        state.PauseTiming();
        if (run.engine.time().frameCount % 90 == 0) gm->playCutscene(Cutscene::MomLabour_Deleivery);
        state.ResumeTiming();
        run.frame();
    }
    state.counters["objects"] = static_cast<double>(run.engine.objectCount());
}
BENCHMARK(BM_Episode2FrameWithACutscene)->Unit(benchmark::kMicrosecond);

// Its reload (as Next and Restart do) and the first load of a run, with the navigation mesh built.
void BM_Episode2Load(benchmark::State& state) { benchsupport::reloads<Headless>(state); }
BENCHMARK(BM_Episode2Load)->Unit(benchmark::kMillisecond);
void BM_Episode2FirstLoad(benchmark::State& state) { benchsupport::firstLoads<Headless>(state); }
BENCHMARK(BM_Episode2FirstLoad)->Unit(benchmark::kMillisecond);
}  // namespace
