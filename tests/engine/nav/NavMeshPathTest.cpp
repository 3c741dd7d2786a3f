/*
 * Builds a navigation mesh from box colliders and checks the ways found on it, then checks
 * separately which corner a walker should head for. yard() makes the mesh that the path tests
 * share in form, each building its own. The corner test needs no mesh: it hands nextCorner a fixed
 * list of points and a reach of 0.45.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
// A 20 x 20 m floor split at z = 0 by a wall with a gap at its x > 7 end, and a separate 4 x 4 m
// platform 10 m off to the side that no way reaches.
std::shared_ptr<eng::NavMesh> yard() {
    // The engine and physics world live only inside this function, so the mesh that is returned
    // has to stand on its own.
    eng::Log::setQuiet(true);
    testsupport::TestEngine engine;
    eng::PhysicsWorld physics(engine);
    auto box = [&](glm::vec3 at, glm::vec3 size) {
        eng::Object* o = engine.createObject("Part");
        o->transform().setPosition(at);
        o->addComponent<eng::BoxCollider>()->setSize(size);
    };
    box({0, -0.5f, 0}, {20, 1, 20});
    // Centred at x = -1.5 and 17 long, the wall runs from -10 to 7. The floor ends at 10, which
    // leaves a gap 3 wide.
    box({-1.5f, 1, 0}, {17, 2, 0.4f});
    box({25, -0.5f, 0}, {4, 1, 4});
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    for (const eng::Collider* c : physics.colliders()) c->appendTriangles(vertices, indices);
    return eng::NavMesh::build(vertices, indices, {});
}
}  // namespace

TEST(NavMeshPath, GoesRoundTheWallThroughTheGapAndEndsAtTheTarget) {
    auto mesh = yard();
    ASSERT_TRUE(mesh);
    auto route = mesh->findPath({-5, 0, -5}, {-5, 0, 5}, {3, 4, 3});
    // The start, at least one corner at the gap and the end; the straight line would meet the wall
    // at x = -5.
    ASSERT_GE(route.size(), 3u) << "a straight line would cross the wall";
    bool throughGap = false;
    for (const auto& corner : route)
        if (corner.x > 6.5f && std::abs(corner.z) < 1.5f) throughGap = true;
    EXPECT_TRUE(throughGap);
    EXPECT_NEAR(route.back().x, -5, 0.2);
    EXPECT_NEAR(route.back().z, 5, 0.2);
}

TEST(NavMeshPath, IsEmptyWhenNoWayJoinsTheEndsOrAnEndIsOffTheMesh) {
    auto mesh = yard();
    ASSERT_TRUE(mesh);
    // No partial way to the nearest reachable spot is given: the result is empty.
    EXPECT_TRUE(mesh->findPath({-5, 0, -5}, {25, 0, 0}, {3, 4, 3}).empty()) << "the platform is not reachable";
    EXPECT_TRUE(mesh->findPath({-5, 0, -5}, {60, 0, 60}, {3, 4, 3}).empty()) << "nowhere near the mesh";
    // The same start with a reachable end, so the empty results above are not the start's doing.
    EXPECT_FALSE(mesh->findPath({-5, 0, -5}, {-4, 0, -4}, {3, 4, 3}).empty());
}

// A way looked up from (0, 0) round a corner at (4, 0) to (4, 5); the walker has moved on since.
TEST(NavMeshPath, TheNextCornerIsAheadOfTheWalkerNeverTheSpotItSetOutFrom) {
    const std::vector<glm::vec3> way{{0, 0, 0}, {4, 0, 0}, {4, 0, 5}};
    struct Case {
        const char* where;
        glm::vec3 at;
        std::optional<glm::vec3> heads;
    };
    // At (3.8, 0.1) the corner is about 0.22 away, inside the 0.45 reach, so the next one is
    // given. At (4.1, 2) the corner is 2 away again, yet the walker must not be sent back to it.
    const Case cases[] = {
        {"where it set out", {0, 0, 0}, glm::vec3(4, 0, 0)},
        {"a metre on, its starting point behind it", {1, 0, 0}, glm::vec3(4, 0, 0)},
        {"at the corner", {3.8f, 0, 0.1f}, glm::vec3(4, 0, 5)},
        {"round the corner", {4.1f, 0, 2}, glm::vec3(4, 0, 5)},
        {"at the end, a little higher up", {4, 0.3f, 4.7f}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::nextCorner(way, c.at, 0.45f), c.heads) << c.where;
    EXPECT_EQ(eng::nextCorner({}, {0, 0, 0}, 0.45f), std::nullopt) << "no way";
    // The single point is where the way began, so it is not a goal even at 1.4 away.
    EXPECT_EQ(eng::nextCorner({{1, 0, 1}}, {0, 0, 0}, 0.45f), std::nullopt) << "a way of one point";
}
