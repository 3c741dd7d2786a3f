#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <vector>

using eng::NavMeshAgent;

namespace {
// A 20 x 20 room with a wall across the middle that leaves gaps only at the far ends.
struct Room {
    testsupport::TestEngine engine;
    eng::PhysicsWorld physics{engine};
    eng::Navigation nav{engine};

    Room() {
        eng::Log::setQuiet(true);
        box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        box("Wall", {0, 1, 0}, {0.4f, 2, 16});
    }
    eng::Object* box(const std::string& name, glm::vec3 p, glm::vec3 size) {
        eng::Object* o = engine.createObject(name);
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(size);
        return o;
    }
    NavMeshAgent* agent(const std::string& name, glm::vec3 p) {
        eng::Object* o = engine.createObject(name);
        o->transform().setPosition(p);
        return o->addComponent<NavMeshAgent>();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.step(1.0 / 60);
    }
};
}  // namespace

TEST(NavMeshAgent, WalksAroundTheWallToItsTarget) {
    Room r;
    NavMeshAgent* a = r.agent("Son", {-6, 0, 0});
    r.engine.step(1.0 / 60);  // the mesh is built on the first frame
    ASSERT_NE(r.nav.mesh(), nullptr);
    ASSERT_TRUE(a->setDestination({6, 0, 0}));
    r.engine.step(1.0 / 60);
    EXPECT_TRUE(a->hasPath());
    EXPECT_GT(a->remainingDistance(), 20.0f);  // the detour round the wall, not the 12 m straight line
    bool crossedTheWall = false;
    for (int i = 0; i < 60 * 20 && a->remainingDistance() > 0.1f; ++i) {
        r.engine.step(1.0 / 60);
        glm::vec3 p = a->transform().position();
        crossedTheWall |= std::abs(p.x) < 0.2f && std::abs(p.z) < 8;
    }
    r.seconds(0.5);
    glm::vec3 p = a->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(6, 0)), 0.3f);
    EXPECT_NEAR(p.y, 0, 0.2f);
    EXPECT_FALSE(crossedTheWall);
    EXPECT_FALSE(a->hasPath());
    // It faces the way it last walked: from the gap at the end of the wall back toward the centre.
    EXPECT_GT(std::abs(a->transform().forward().z), 0.3f);
}

TEST(NavMeshAgent, StopsAtTheStoppingDistanceAndFollowsAMovingTarget) {
    Room r;
    NavMeshAgent* a = r.agent("Son", {-6, 0, -3});
    a->stoppingDistance = 2;
    a->setSpeed(2);
    r.seconds(0.1);
    a->setDestination({-6, 0, 5});
    r.seconds(6);
    glm::vec3 p = a->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(-6, 5)), 2, 0.3f);
    EXPECT_LT(glm::length(a->velocity()), 0.3f);
    // The target walks on: he starts again.
    for (int i = 0; i < 60 * 4; ++i) {
        a->setDestination({-6 + i / 60.0f, 0, 5});
        r.engine.step(1.0 / 60);
    }
    p = a->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(-2, 5)), 2, 0.4f);
}

TEST(NavMeshAgent, SpeedZeroStandsStillAndDisabledAgentsLeaveTheCrowd) {
    Room r;
    NavMeshAgent* a = r.agent("Son", {-6, 0, 0});
    r.seconds(0.1);
    a->setDestination({-6, 0, 6});
    a->setSpeed(0);
    r.seconds(2);
    EXPECT_NEAR(a->transform().position().z, 0, 0.05f);
    a->setSpeed(0.75f);
    r.seconds(2);
    EXPECT_NEAR(a->transform().position().z, 1.5f, 0.3f);
    a->setEnabled(false);
    EXPECT_FALSE(a->onNavMesh());
    r.seconds(1);
    float z = a->transform().position().z;
    a->setEnabled(true);
    EXPECT_TRUE(a->onNavMesh());
    r.seconds(1);
    EXPECT_GT(a->transform().position().z, z + 0.5f);
}

TEST(NavMeshAgent, MovedByHandItWalksOnFromThere) {
    Room r;
    NavMeshAgent* a = r.agent("Son", {-6, 0, 0});
    r.seconds(0.1);
    a->transform().setPosition({6, 0, -6});
    a->setDestination({6, 0, 0});
    r.seconds(5);
    glm::vec3 p = a->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(6, 0)), 0.3f);
}

// A wall across the whole floor with one doorway, maybe under a slab one metre thick and three deep.
struct DoorwayCase {
    const char* what;
    float width;
    float slabUnderside;  // 0: no slab
    bool passable;
};

class Doorway : public testing::TestWithParam<DoorwayCase> {};

TEST_P(Doorway, LetsTheAgentThroughOnlyWhereItFits) {
    const DoorwayCase& c = GetParam();
    testsupport::TestEngine engine;
    eng::PhysicsWorld physics{engine};
    eng::Navigation nav{engine};
    eng::Log::setQuiet(true);
    auto box = [&](glm::vec3 p, glm::vec3 size) {
        eng::Object* o = engine.createObject("Part");
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(size);
    };
    box({0, -0.5f, 0}, {20, 1, 20});
    const float side = 10 - c.width / 2;
    box({0, 1.2f, -10 + side / 2}, {0.2f, 2.4f, side});
    box({0, 1.2f, 10 - side / 2}, {0.2f, 2.4f, side});
    if (c.slabUnderside > 0) box({0, c.slabUnderside + 0.5f, 0}, {3, 1, c.width + 1});
    eng::Object* o = engine.createObject("Son");
    o->transform().setPosition({-4, 0, 0});
    NavMeshAgent* a = o->addComponent<NavMeshAgent>();
    engine.step(1.0 / 60);
    ASSERT_NE(nav.mesh(), nullptr);
    a->setDestination({4, 0, 0});
    for (int i = 0; i < 60 * 6; ++i) engine.step(1.0 / 60);
    glm::vec3 p = o->transform().position();
    if (c.passable)
        EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(4, 0)), 0.3f) << c.what;
    else
        EXPECT_LT(p.x, 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Navigation, Doorway,
                         testing::Values(DoorwayCase{"a house doorway", 2, 0, true},
                                         DoorwayCase{"a slit narrower than the agent", 0.4f, 0, false},
                                         DoorwayCase{"a doorway under a slab above head height", 2, 2.2f, true},
                                         DoorwayCase{"a doorway under a slab at chest height", 2, 1.5f, false}));

TEST(Navigation, MeshesAreCachedByTheirFloorsAndTriggersAndBodiesAreLeftOut) {
    Room r;
    ASSERT_TRUE(r.nav.buildFromScene());
    const eng::NavMesh* first = r.nav.mesh();
    // A trigger zone and a loose crate do not block the way.
    r.box("Zone", {-6, 1, 0}, {3, 2, 3})->getComponent<eng::BoxCollider>()->setTrigger(true);
    r.box("Crate", {6, 0.5f, 0}, {1, 1, 1})->addComponent<eng::Rigidbody>();
    ASSERT_TRUE(r.nav.buildFromScene());
    EXPECT_EQ(r.nav.mesh(), first);
    EXPECT_EQ(r.nav.cachedMeshes(), 1u);
    // A new sofa does.
    eng::Object* sofa = r.box("Sofa", {-6, 0.5f, 4}, {2, 1, 1});
    ASSERT_TRUE(r.nav.buildFromScene());
    EXPECT_NE(r.nav.mesh(), first);
    glm::vec3 onTop;
    ASSERT_TRUE(r.nav.nearest({-6, 0, 4}, onTop, 0.3f));
    EXPECT_GT(glm::distance(glm::vec2(onTop.x, onTop.z), glm::vec2(-6, 4)), 0.5f);  // pushed off the sofa
    // Back to the old layout: the cached mesh again, no new build.
    r.engine.destroyImmediate(sofa);
    ASSERT_TRUE(r.nav.buildFromScene());
    EXPECT_EQ(r.nav.mesh(), first);
    EXPECT_EQ(r.nav.cachedMeshes(), 2u);
}

TEST(Navigation, NoFloorsMeansNoMeshAndAgentsStandStill) {
    testsupport::TestEngine engine;
    eng::PhysicsWorld physics{engine};
    eng::Navigation nav{engine};
    eng::Log::setQuiet(true);
    eng::Object* o = engine.createObject("Son");
    auto* a = o->addComponent<NavMeshAgent>();
    EXPECT_TRUE(a->setDestination({5, 0, 0}));
    for (int i = 0; i < 30; ++i) engine.step(1.0 / 60);
    EXPECT_EQ(nav.mesh(), nullptr);
    EXPECT_FALSE(a->onNavMesh());
    EXPECT_EQ(o->transform().position(), glm::vec3(0));
}

namespace {
// Notes where an object stands when its frame update runs.
struct PositionWatcher : eng::Behaviour {
    eng::Ref<eng::Object> watched;
    glm::vec3 seen{0};
    void onUpdate() override { seen = watched->transform().position(); }
};
}  // namespace

// The crowd moves in the navigation phase, before the updates: every update of the frame, made
// before or after the agent, sees where the agent stands this frame, and nothing moves it later.
TEST(Navigation, EveryFrameUpdateSeesWhereTheAgentsStandThisFrame) {
    Room r;
    auto* before = r.engine.createObject("Before")->addComponent<PositionWatcher>();
    NavMeshAgent* a = r.agent("Son", {-6, 0, -3});
    auto* after = r.engine.createObject("After")->addComponent<PositionWatcher>();
    before->watched = after->watched = &a->object();
    r.engine.step(1.0 / 60);
    ASSERT_TRUE(a->setDestination({-6, 0, 6}));
    for (int i = 0; i < 30; ++i) {
        glm::vec3 last = a->transform().position();
        r.engine.step(1.0 / 60);
        glm::vec3 now = a->transform().position();
        if (i > 5) {
            ASSERT_GT(glm::distance(now, last), 1e-3f) << "frame " << i << ": the agent walks";
        }
        EXPECT_EQ(before->seen, now) << "frame " << i;
        EXPECT_EQ(after->seen, now) << "frame " << i;
    }
}

// The autopilot builds the mesh itself when there is none, in scenes without agents: the walls of
// the scene it left must not stand in the scene it plays next.
TEST(Navigation, ASceneLoadDropsTheMeshOfTheSceneItReplaces) {
    testsupport::TestEngine engine;
    eng::PhysicsWorld physics{engine};
    eng::Navigation nav{engine};
    eng::Log::setQuiet(true);
    auto box = [](eng::Engine& e, glm::vec3 p, glm::vec3 size) {
        eng::Object* o = e.createObject("Part");
        o->transform().setPosition(p);
        o->addComponent<eng::BoxCollider>()->setSize(size);
    };
    engine.scenes().add("Walled", 0, [box](eng::Engine& e) {
        box(e, {0, -0.5f, 0}, {20, 1, 20});
        box(e, {0, 1, 0}, {0.4f, 2, 16});
    });
    engine.scenes().add("Open", 1, [box](eng::Engine& e) { box(e, {0, -0.5f, 0}, {20, 1, 20}); });
    auto wayLength = [&] {
        std::vector<glm::vec3> corners = nav.mesh()->findPath({-6, 0, 0}, {6, 0, 0});
        float length = 0;
        glm::vec3 at{-6, 0, 0};
        for (const glm::vec3& c : corners) {
            length += glm::distance(at, c);
            at = c;
        }
        return corners.empty() ? 0.0f : length;
    };

    engine.loadScene("Walled");
    engine.step(1.0 / 60);
    ASSERT_TRUE(nav.buildFromScene());
    EXPECT_GT(wayLength(), 20.0f);  // round the wall

    engine.loadScene("Open");
    engine.step(1.0 / 60);
    EXPECT_EQ(nav.mesh(), nullptr);
    ASSERT_TRUE(nav.buildFromScene());
    EXPECT_NEAR(wayLength(), 12.0f, 0.5f);  // straight across where the wall stood

    // Back to the walls: the cached mesh, and the way round again.
    engine.loadScene("Walled");
    engine.step(1.0 / 60);
    EXPECT_EQ(nav.mesh(), nullptr);
    ASSERT_TRUE(nav.buildFromScene());
    EXPECT_EQ(nav.cachedMeshes(), 2u);
    EXPECT_GT(wayLength(), 20.0f);
}
