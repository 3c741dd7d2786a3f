#include "bench/support/HeadlessLevel.h"
#include "content/GamePlayScene.h"
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/HttpService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerTurn.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// "Game Play" at a level, headless.
struct Headless : benchsupport::HeadlessLevel {
    explicit Headless(int level) : HeadlessLevel("Game Play", buildGamePlayScene, ProgressKeys::CurentLevel, level) {}
};

// One frame of a level in play: the countdown running, the mother walking in a circle (walk and
// right held), the son following on the navigation mesh, the trail's waves and the HUD.
void BM_GamePlayFrame(benchmark::State& state) {
    Headless run(static_cast<int>(state.range(0)));
    run.load();
    GameManager* gm = GameManager::instance.get();
    gm->Task_Ok_Press();
    gm->player->getComponent<Move>()->PlayerWalk(1);
    gm->player->getComponent<PlayerTurn>()->TurnRight(true);
    for (int i = 0; i < 120; ++i) run.frame();
    for (auto _ : state) run.frame();
    state.counters["objects"] = static_cast<double>(run.engine.objectCount());
}
BENCHMARK(BM_GamePlayFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond);

// Loading "Game Play" again (as Next and Restart do): the build and the first frame, with the
// Its reload (as Next and Restart do) and the first load of a run, with the navigation mesh built.
void BM_GamePlayLoad(benchmark::State& state) { benchsupport::reloads<Headless>(state); }
BENCHMARK(BM_GamePlayLoad)->Unit(benchmark::kMillisecond);
void BM_GamePlayFirstLoad(benchmark::State& state) { benchsupport::firstLoads<Headless>(state); }
BENCHMARK(BM_GamePlayFirstLoad)->Unit(benchmark::kMillisecond);
}  // namespace
