/*
 * Checks how rigid bodies fall, rest, sleep, get pushed and teleport, and how they follow changes
 * to their object and colliders. Each test builds its own small scene, lets simulated time pass
 * with seconds() or frames(), then compares transforms and velocities with values worked out from
 * the geometry. The floor's surface lies at y = 0, so a resting height is simply the distance from
 * the object's origin down to its lowest point.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using eng::Rigidbody;

TEST(Rigidbody, FallsRestsOnTheFloorAndSleeps) {
    PhysicsScene s;
    s.floor();
    eng::Object* crate = s.body("Crate", {0, 5, 0}, {1, 1, 1});
    auto* rb = crate->getComponent<Rigidbody>();
    s.seconds(0.5);
    // At about 9.8 units per second squared, half a second of free fall covers some 1.2 units,
    // taking the crate from 5 to roughly 3.8.
    EXPECT_LT(crate->transform().position().y, 4.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    s.seconds(4);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate->transform().position().x, 0, 0.01f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_TRUE(rb->isSleeping());
}

TEST(Rigidbody, EachShapeRestsAtItsOwnHeight) {
    struct Case {
        const char* shape;
        float restY;
    };
    // The expected height is half of each shape's vertical extent: radius 0.5 for the sphere, half
    // of 2 for the upright capsule, half of 1 for the box.
    for (const Case& c : {Case{"sphere", 0.5f}, Case{"capsule", 1.0f}, Case{"box", 0.5f}}) {
        SCOPED_TRACE(c.shape);
        PhysicsScene s;
        s.floor();
        eng::Object* o = s.engine.createObject(c.shape);
        o->transform().setPosition({0, 3, 0});
        // Wrapping the literal in std::string compares the text; comparing two char pointers would
        // compare addresses.
        if (c.shape == std::string("sphere")) o->addComponent<eng::SphereCollider>()->setRadius(0.5f);
        if (c.shape == std::string("capsule")) o->addComponent<eng::CapsuleCollider>();  // radius 0.5, height 2
        if (c.shape == std::string("box")) o->addComponent<eng::BoxCollider>();
        // Without this the capsule could tip over and lie on its side, where its centre would be
        // at 0.5 instead of 1.
        o->addComponent<Rigidbody>()->setFreezeRotation(true);
        s.seconds(4);
        EXPECT_NEAR(o->transform().position().y, c.restY, 0.05f);
    }
}

TEST(Rigidbody, LandsOnAStaticTriangleMesh) {
    PhysicsScene s;
    eng::Object* ground = s.engine.createObject("Ground");
    // Two triangles form a flat square at y = 0. Their index order makes the normals point up: for
    // 0, 2, 1 the cross product of the two edges from corner 0 is (0, 400, 0).
    ground->addComponent<eng::MeshCollider>()->setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                       {0, 2, 1, 0, 3, 2});
    eng::Object* ball = s.engine.createObject("Ball");
    // With x equal to z the ball comes down on the diagonal that both triangles share, so the seam
    // has to hold it too.
    ball->transform().setPosition({1, 2, 1});
    ball->addComponent<eng::SphereCollider>()->setRadius(0.25f);
    ball->addComponent<Rigidbody>();
    s.seconds(3);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);
}

TEST(Rigidbody, TimeScaleZeroHoldsTheWorldStill) {
    PhysicsScene s;
    eng::Object* crate = s.body("Crate", {0, 5, 0}, {1, 1, 1});
    s.engine.setTimeScale(0);
    s.seconds(1);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 5);
    s.engine.setTimeScale(1);
    s.seconds(0.5);
    // Half a second at normal speed is enough to fall about 1.2 units, well past this bound.
    EXPECT_LT(crate->transform().position().y, 4.5f);
}

TEST(Rigidbody, ForceAsAccelerationIgnoresMassAndGravityCanBeOff) {
    PhysicsScene s;
    for (float mass : {1.0f, 50.0f}) {
        SCOPED_TRACE(mass);
        // The mass also sets the position, x = 10 and x = 500, so the two sleds cannot touch.
        eng::Object* o = s.body("Sled" + std::to_string(mass), {mass * 10, 0, 0}, {1, 1, 1});
        auto* rb = o->getComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(false);
        struct Push : eng::Behaviour {
            void onPhysicsStep() override {
                // Applied in every physics step, an acceleration of 2 gives a speed of 2 after one
                // second for both masses. Treated as a plain force, it would bring the 50 unit
                // sled to only 0.04.
                object().getComponent<Rigidbody>()->addForce({2, 0, 0}, eng::ForceMode::Acceleration);
            }
        };
        o->addComponent<Push>();
        s.seconds(1);
        EXPECT_NEAR(rb->velocity().x, 2.0f, 0.05f);
        EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f);
        o->setActive(false);
    }
}

TEST(Rigidbody, KinematicFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene s;
    s.floor();
    eng::Object* pusher = s.body("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, true);
    eng::Object* crate = s.body("Crate", {0, 0.5f, 0}, {1, 1, 1});
    s.seconds(0.5);
    for (int i = 0; i < 120; ++i) {
        // 120 moves of 0.05 add up to 6 units, from x = -3 to x = 3. A frame runs after each one,
        // so the pusher meets the crate in small steps and not in one jump over it.
        pusher->transform().translate({0.05f, 0, 0}, true);
        s.frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    // The pusher's front face ends at 3.5 and the crate is half a unit deep on that side, so its
    // centre should be near 4; the bound leaves some slack.
    EXPECT_GT(crate->transform().position().x, 3.4f);
}

TEST(Rigidbody, MovingTheTransformTeleportsADynamicBody) {
    PhysicsScene s;
    s.floor();
    eng::Object* crate = s.body("Crate", {0, 0.5f, 0}, {1, 1, 1});
    s.seconds(3);
    // The body has to be asleep first, because the point is that moving the transform also wakes
    // it; otherwise it would hang at y = 3.
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    crate->transform().setPosition({5, 3, 0});
    s.seconds(2);
    EXPECT_NEAR(crate->transform().position().x, 5, 0.01f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST(Rigidbody, DeactivatedBodyLeavesTheWorldAndComesBackWithItsVelocity) {
    PhysicsScene s;
    eng::Object* o = s.body("Drifter", {0, 0, 0}, {1, 1, 1});
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    o->setActive(false);
    EXPECT_FALSE(rb->registered());
    EXPECT_EQ(s.world.bodyCount(), 0u);
    s.seconds(1);
    // A second passes while the object is inactive, and its velocity must not move it.
    EXPECT_FLOAT_EQ(o->transform().position().x, 0);
    o->setActive(true);
    s.seconds(1);
    // One active second at speed 1 gives x = 1: the velocity was kept, and the inactive second was
    // not made up for.
    EXPECT_NEAR(o->transform().position().x, 1.0f, 0.05f);
    s.engine.destroy(o);
    // Removal is checked only after a further frame has run.
    s.frames(1);
    EXPECT_EQ(s.world.bodyCount(), 0u);
    EXPECT_TRUE(s.world.colliders().empty());
}

TEST(Rigidbody, SleepsSoonAfterComingToRestButNotWhileStillSliding) {
    PhysicsScene s;
    s.floor();
    auto* resting = s.body("Resting", {0, 0.5f, 0}, {1, 1, 1})->getComponent<Rigidbody>();
    eng::Object* drifter = s.body("Drifter", {5, 3, 0}, {1, 1, 1});
    auto* drifting = drifter->getComponent<Rigidbody>();
    drifting->setUseGravity(false);
    // Slow but steady motion is the hard case for a sleep rule. Three seconds at 0.5 carry the
    // drifter from x = 5 to 6.5, in the air and without friction.
    drifting->setVelocity({0.5f, 0, 0});
    s.seconds(1);
    EXPECT_TRUE(resting->isSleeping());
    s.seconds(2);
    EXPECT_FALSE(drifting->isSleeping());
    EXPECT_NEAR(drifting->velocity().x, 0.5f, 0.01f);
    EXPECT_NEAR(drifter->transform().position().x, 6.5f, 0.05f);
}

// A body of one centred collider uses that shape directly, otherwise a compound: both must hit,
// rest and report their collider alike, also when a collider joins or leaves later.
TEST(Rigidbody, BodiesOfOneOffsetOrSeveralCollidersRestWhereTheirShapesAre) {
    PhysicsScene s;
    s.floor();
    eng::Object* plain = s.body("Plain", {-3, 2, 0}, {1, 1, 1});
    eng::Object* offset = s.body("Offset", {0, 2, 0}, {1, 1, 1});
    // The box now sits one unit above the origin, so its underside is at origin + 0.5 and the body
    // rests with its origin at -0.5, below the floor's surface.
    offset->getComponent<eng::BoxCollider>()->setCenter({0, 1, 0});
    eng::Object* pair = s.body("Pair", {3, 2, 0}, {1, 1, 1});
    // The sphere hangs below the box and reaches 1.5 units under the origin, so it touches the
    // floor first and holds the body at 1.5.
    pair->addComponent<eng::SphereCollider>()->setCenter({0, -1, 0});
    s.seconds(3);
    EXPECT_NEAR(plain->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(offset->transform().position().y, -0.5f, 0.05f);
    EXPECT_NEAR(pair->transform().position().y, 1.5f, 0.05f);
    for (eng::Object* o : {plain, offset, pair}) {
        SCOPED_TRACE(o->name());
        eng::RaycastHit hit;
        glm::vec3 from = glm::vec3(o->transform().position().x, 5, 0);
        ASSERT_TRUE(s.world.raycast(from, {0, -1, 0}, 10, &hit));
        ASSERT_NE(hit.collider, nullptr);
        EXPECT_EQ(&hit.collider->object(), o);
        // The hit must name the collider's own object and body, whichever way the shape was built.
        EXPECT_EQ(hit.collider->attachedRigidbody(), o->getComponent<Rigidbody>());
    }
    // The sphere leaves: the box alone carries the body down to the floor.
    s.engine.destroy(pair->getComponent<eng::SphereCollider>());
    s.seconds(2);
    EXPECT_NEAR(pair->transform().position().y, 0.5f, 0.05f);
    // A second collider joins the plain box: a sphere on top, which rays then meet first.
    plain->addComponent<eng::SphereCollider>()->setCenter({0, 1, 0});
    s.seconds(1);
    eng::RaycastHit hit;
    ASSERT_TRUE(s.world.raycast({-3, 5, 0}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.collider->attachedRigidbody(), plain->getComponent<Rigidbody>());
    // The box rests at 0.5, the sphere's centre is one unit higher at 1.5, and its radius of 0.5
    // puts the top at 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 0.05f);
}
