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
    for (const Case& c : {Case{"sphere", 0.5f}, Case{"capsule", 1.0f}, Case{"box", 0.5f}}) {
        SCOPED_TRACE(c.shape);
        PhysicsScene s;
        s.floor();
        eng::Object* o = s.engine.createObject(c.shape);
        o->transform().setPosition({0, 3, 0});
        if (c.shape == std::string("sphere")) o->addComponent<eng::SphereCollider>()->setRadius(0.5f);
        if (c.shape == std::string("capsule")) o->addComponent<eng::CapsuleCollider>();  // radius 0.5, height 2
        if (c.shape == std::string("box")) o->addComponent<eng::BoxCollider>();
        o->addComponent<Rigidbody>()->setFreezeRotation(true);
        s.seconds(4);
        EXPECT_NEAR(o->transform().position().y, c.restY, 0.05f);
    }
}

TEST(Rigidbody, LandsOnAStaticTriangleMesh) {
    PhysicsScene s;
    eng::Object* ground = s.engine.createObject("Ground");
    ground->addComponent<eng::MeshCollider>()->setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                        {0, 2, 1, 0, 3, 2});
    eng::Object* ball = s.engine.createObject("Ball");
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
    EXPECT_LT(crate->transform().position().y, 4.5f);
}

TEST(Rigidbody, ForceAsAccelerationIgnoresMassAndGravityCanBeOff) {
    PhysicsScene s;
    for (float mass : {1.0f, 50.0f}) {
        SCOPED_TRACE(mass);
        eng::Object* o = s.body("Sled" + std::to_string(mass), {mass * 10, 0, 0}, {1, 1, 1});
        auto* rb = o->getComponent<Rigidbody>();
        rb->setMass(mass);
        rb->setUseGravity(false);
        struct Push : eng::Behaviour {
            void onPhysicsStep() override { object().getComponent<Rigidbody>()->addForce({2, 0, 0}, eng::ForceMode::Acceleration); }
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
        pusher->transform().translate({0.05f, 0, 0}, true);
        s.frames(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 3.4f);
}

TEST(Rigidbody, MovingTheTransformTeleportsADynamicBody) {
    PhysicsScene s;
    s.floor();
    eng::Object* crate = s.body("Crate", {0, 0.5f, 0}, {1, 1, 1});
    s.seconds(3);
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
    EXPECT_FLOAT_EQ(o->transform().position().x, 0);
    o->setActive(true);
    s.seconds(1);
    EXPECT_NEAR(o->transform().position().x, 1.0f, 0.05f);
    s.engine.destroy(o);
    s.frames(1);
    EXPECT_EQ(s.world.bodyCount(), 0u);
    EXPECT_TRUE(s.world.colliders().empty());
}
