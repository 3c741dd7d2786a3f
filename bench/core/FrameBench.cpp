/*
 * Times the engine's step with one kind of load at a time and with none, so the cost of updates
 * and of waiting routines can be read against the bare frame. The engine and its objects are built
 * outside the timed loop, and the two loaded benchmarks report their rate per behaviour or routine
 * rather than per frame.
 */
#include "engine/core/Engine.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

namespace {
struct Ticker : eng::Behaviour {
    int ticks = 0;
    void onUpdate() override { ++ticks; }
};

struct Sleeper : eng::Behaviour {
    eng::Routine sleep() {
        // An hour is 216,000 frames of 1/60 s, so the timed frames measure waiting, with hardly a
        // resume among them.
        for (;;) co_await eng::waitSeconds(3600);
    }
};

// One frame with 10,000 behaviours that each have a frame update.
void FrameWithUpdatingBehaviours(benchmark::State& state) {
    testsupport::TestEngine engine{testsupport::traceOff};
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.createObject("ticker")->addComponent<Ticker>();
    // One untimed frame keeps the first-frame work of the new objects out of the result.
    engine.step(1.0 / 60);
    for (auto _ : state) engine.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithUpdatingBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with 10,000 routines that wait game seconds.
void FrameWithWaitingRoutines(benchmark::State& state) {
    testsupport::TestEngine engine{testsupport::traceOff};
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* s = engine.createObject("sleeper")->addComponent<Sleeper>();
        s->startRoutine(s->sleep());
    }
    engine.step(1.0 / 60);
    for (auto _ : state) engine.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost of the frame's phases.
void EmptyFrame(benchmark::State& state) {
    testsupport::TestEngine engine{testsupport::traceOff};
    for (auto _ : state) engine.step(1.0 / 60);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
