/*
 * Builds one house out of box colliders and times two things on it: making a navigation mesh from
 * its triangles, and whole engine frames with agents crossing it. The first calls the mesh builder
 * directly on triangles taken from the physics world, while the second drives everything through
 * the engine's step.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

namespace {
// A house-sized floor: 24 x 16 m, five rooms split by walls with door gaps, and some furniture.
void house(eng::Engine& e) {
    auto box = [&](glm::vec3 p, glm::vec3 s) {
        eng::Object* o = e.createObject("Part");
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(s);
    };
    // The slab's centre is half its height down, so its top lies at y = 0, where the walls and
    // furniture stand.
    box({0, -0.5f, 0}, {24, 1, 16});
    for (float x : {-6.0f, 0.0f, 6.0f}) {
        // Each pair of walls covers z -8 to -2 and 2 to 8, leaving a 4 m gap in the middle.
        box({x, 1.4f, -5}, {0.2f, 2.8f, 6});
        box({x, 1.4f, 5}, {0.2f, 2.8f, 6});
    }
    // Cuts the leftmost of the four strips in two, which makes the fifth room.
    box({-9, 1.4f, 0}, {6, 2.8f, 0.2f});
    for (int i = 0; i < 12; ++i) box({-10.0f + i * 1.8f, 0.4f, (i % 2 ? 6.0f : -6.0f)}, {1.2f, 0.8f, 0.8f});
}

void BM_NavMeshBuildHouse(benchmark::State& state) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine engine{testsupport::traceOff};
    eng::PhysicsWorld physics(engine);
    house(engine);
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    // Gathered once, so the loop times the build alone.
    for (const eng::Collider* c : physics.colliders()) c->appendTriangles(v, idx);
    int polys = 0;
    for (auto _ : state) {
        auto mesh = eng::NavMesh::build(v, idx, {});
        polys = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuildHouse)->Unit(benchmark::kMillisecond);

// A whole gameplay frame of the house with 20 agents walking between rooms.
void BM_Navigation20AgentsFrame(benchmark::State& state) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine engine{testsupport::traceOff};
    eng::PhysicsWorld physics(engine);
    eng::Navigation nav(engine);
    house(engine);
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) {
        eng::Object* o = engine.createObject("Agent");
        o->transform().setPosition({-10.0f + (i % 10) * 2.2f, 0, i < 10 ? -2.0f : 2.0f});
        agents.push_back(o->addComponent<eng::NavMeshAgent>());
    }
    engine.step(1.0 / 60);
    // Already incremented when the destinations are worked out: at 0 and 180 the quotient is 0 and
    // 1, so agent 0 heads for x = -10, then for 10, and odd agents go the opposite way.
    long frame = 0;
    for (auto _ : state) {
        // Every agent gets a new far destination every 3 seconds, so paths keep being planned.
        if (frame++ % 180 == 0)
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->setDestination({(frame / 180 + i) % 2 ? 10.0f : -10.0f, 0, (i % 5) * 3.0f - 6});
        engine.step(1.0 / 60);
    }
}
BENCHMARK(BM_Navigation20AgentsFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
