/*
 * Times the 0.02 s physics step on one fixed layout of crates, trigger zones and floor. Two cases
 * share a stepping loop and differ in whether the crates are given time to settle before timing
 * starts; a third times whole 600-step drops and reports seconds per step. Each case builds its
 * own scene, and scene construction stays outside the timed region. Counters are read from
 * whichever scene is live when timing ends.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// 200 boxes over a floor with 50 trigger volumes scattered among them: the figure DESIGN.md sets.
struct Scene {
    testsupport::TestEngine engine{testsupport::traceOff};
    // Built from the engine above, so it must stay declared after it: members are constructed in
    // order and destroyed in reverse.
    eng::PhysicsWorld world{engine};
    std::vector<eng::Rigidbody*> bodies;
    Scene() {
        eng::Object* floor = engine.createObject("Floor");
        // Centre at -0.5 with height 1 puts the top face at y = 0.
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<eng::BoxCollider>()->setSize({60, 1, 60});
        for (int i = 0; i < 50; ++i) {
            eng::Object* t = engine.createObject("Zone");
            t->transform().setPosition({(i % 10) * 4.0f - 18, 1, (i / 10) * 6.0f - 12});
            auto* c = t->addComponent<eng::BoxCollider>();
            c->setSize({2, 2, 2});
            c->setTrigger(true);
        }
        for (int i = 0; i < 200; ++i) {
            eng::Object* b = engine.createObject("Crate");
            // Layers of 20, 1.5 apart, from y = 1 to 14.5. The z cycle of 7 staggers them: crates
            // 0 and 20 share x = -19 but sit at z = -9 and 9. Crate 140 is the first straight
            // above crate 0.
            b->transform().setPosition({(i % 20) * 2.0f - 19, 1.0f + (i / 20) * 1.5f, (i % 7) * 3.0f - 9});
            b->addComponent<eng::BoxCollider>();
            bodies.push_back(b->addComponent<eng::Rigidbody>());
        }
    }
};

void stepping(benchmark::State& state, int settleSteps) {
    eng::Log::setQuiet(true);
    auto scene = std::make_unique<Scene>();
    // Counts only in falling runs; with settleSteps nonzero the test below short-circuits before
    // the increment.
    int steps = 0;
    for (int i = 0; i < settleSteps; ++i) scene->world.physicsStep(0.02);
    for (auto _ : state) {
        scene->world.physicsStep(0.02);
        // Falling runs restart the drop before the boxes settle, outside the timing.
        if (settleSteps == 0 && ++steps == 120) {
            state.PauseTiming();
            // Frees the old scene first; assignment alone would build the new one while the old
            // still lived.
            scene.reset();
            scene = std::make_unique<Scene>();
            steps = 0;
            state.ResumeTiming();
        }
    }
    // A snapshot, not a mean: after 250 falling iterations the scene is 10 steps old.
    state.counters["pairs"] = static_cast<double>(scene->world.triggerPairCount());
    state.counters["awake"] = static_cast<double>(
        std::count_if(scene->bodies.begin(), scene->bodies.end(), [](auto* rb) { return !rb->isSleeping(); }));
}

// The other engine's figure: 200 boxes dropped from rest onto the floor among the 50 trigger
// volumes, the mean step over the 600 steps (12 s) in which they fall, collide and come to rest.
void BM_PhysicsDrop200BoxesMeanStepOver600(benchmark::State& state) {
    constexpr int steps = 600;
    eng::Log::setQuiet(true);
    std::unique_ptr<Scene> scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i) scene->world.physicsStep(0.02);
    }
    // Rate inverted gives seconds per step: 10 iterations in 3 s is 6000 steps, so 0.0005.
    state.counters["step"] = benchmark::Counter(double(state.iterations()) * steps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["awake_at_end"] = static_cast<double>(
        std::count_if(scene->bodies.begin(), scene->bodies.end(), [](auto* rb) { return !rb->isSleeping(); }));
}

void BM_PhysicsStep200BodiesFalling(benchmark::State& state) { stepping(state, 0); }
void BM_PhysicsStep200BodiesResting(benchmark::State& state) { stepping(state, 600); }
BENCHMARK(BM_PhysicsStep200BodiesFalling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep200BodiesResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsDrop200BoxesMeanStepOver600)->Unit(benchmark::kMillisecond);
}  // namespace
