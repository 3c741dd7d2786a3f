/*
 * Drives a car through whole manoeuvres and checks where it ends up, how fast it goes and where
 * the camera following it looks. The Street scene supplies floor, car and parking zone; a test
 * then either sets flags in the held driver input or calls the controller's named operations, and
 * steps the engine. Positions are easy to predict because the car starts at the origin facing +Z,
 * so driving straight changes only z.
 */
#include "PhysicsFixture.h"

#include "engine/physics/CarCamera.h"
#include "engine/physics/CarController.h"
#include "engine/physics/CarInput.h"

#include <gtest/gtest.h>

using eng::CarController;

namespace {
// Driver input that a test holds by hand, as the game's keys would.
struct HeldInput : eng::CarInput {
    eng::DriverInput held;
    eng::DriverInput driverInput() const override { return held; }
    static void describe(eng::ClassInfo& c) { c.name = "HeldInput"; }
};

// A street, a family car at the origin facing +Z and a parking spot ahead of it.
struct Street : PhysicsScene {
    eng::Object* car;
    CarController* controller;
    HeldInput* input;
    int stepsOnSpot = 0;

    struct SpotCounter : eng::Behaviour {
        explicit SpotCounter(int& n) : steps(n) {}
        void onTriggerStay(eng::Collider& other) override {
            if (other.object().name() == "Car") ++steps;
        }
        // Leaving the zone starts the count over, so the number stands for the latest unbroken
        // stay and not for all visits added up.
        void onTriggerExit(eng::Collider&) override { steps = 0; }
        // Refers to the scene's own counter, which lets a test read the result without looking up
        // this component.
        int& steps;
    };

    Street() {
        floor(200);
        // The zone is centred on z = 25 and 5.5 long, so it runs from 22.25 to 27.75.
        box("Spot", {0, 0.5f, 25}, {3, 1, 5.5f}, true)->addComponent<SpotCounter>(stepsOnSpot);
        car = engine.createObject("Car");
        auto* shell = car->addComponent<eng::BoxCollider>();
        shell->setSize({1.8f, 0.8f, 4.2f});
        // Centred at 0.7 and 0.8 high, the shell starts 0.3 above the car's origin, which leaves
        // room for the suspension beneath it.
        shell->setCenter({0, 0.7f, 0});
        car->addComponent<eng::Rigidbody>()->setMass(1000);
        controller = car->addComponent<CarController>();
        input = car->addComponent<HeldInput>();
        seconds(1);  // settle on the suspension
    }
    glm::vec3 position() const { return car->transform().position(); }
    // An up vector with y above 0.95 allows a tilt of about 18 degrees.
    bool upright() const { return car->transform().up().y > 0.95f; }
};
}  // namespace

TEST(Car, DrivesOntoTheSpotAndStopsThereUnderHoldButtons) {
    Street s;
    EXPECT_NEAR(s.position().x, 0, 0.05f);
    EXPECT_TRUE(s.upright());
    float topSpeed = 0;
    // Hold the accelerator until close, then the brake: as a player would with the on-screen pedals.
    s.controller->call("accelerate", true);
    // Braking starts 0.75 short of the zone's near edge at 22.25, so a stopping distance between
    // 0.75 and 6.25 leaves the car's centre inside. The frame limit ends the loop if the car never
    // gets there.
    for (int i = 0; i < 60 * 20 && s.position().z < 21.5f; ++i) {
        s.frames(1);
        topSpeed = std::max(topSpeed, s.controller->speed());
    }
    s.controller->call("accelerate", false);
    s.controller->call("brake", true);
    for (int i = 0; i < 60 * 5 && s.controller->speed() > 0.05f; ++i) s.frames(1);
    // The brake has to be let go once the car stands, since holding it on would drive the car
    // backwards off the spot.
    s.controller->call("brake", false);
    s.controller->call("acceptInput", false);
    s.seconds(4.5);
    EXPECT_LE(topSpeed, s.controller->settings().maxSpeed + 0.3f);
    EXPECT_GT(topSpeed, 4.0f);
    EXPECT_NEAR(s.position().z, 25, 2.75f);
    EXPECT_NEAR(s.position().x, 0, 0.3f);
    EXPECT_TRUE(s.upright());
    glm::vec3 v = s.car->getComponent<eng::Rigidbody>()->velocity();
    // Only horizontal speed counts here; the body may still move slightly up and down on its
    // suspension.
    EXPECT_LT(glm::length(glm::vec2(v.x, v.z)), 0.05f);
    EXPECT_GE(s.stepsOnSpot, 200);  // four seconds of steps inside the zone
}

TEST(Car, DriverInputAndHoldButtonsSteerTheWayTheySayAndItStaysOnItsWheels) {
    struct Case {
        const char* name;
        // A pointer to member picks which flag of the held input to set, so one loop body serves
        // both input flags and named operations.
        bool eng::DriverInput::*input;  // null: the hold button's operation
        const char* operation;
        float side;  // sign of x after the turn
    };
    for (const Case& c :
         {Case{"input right", &eng::DriverInput::steerRight, nullptr, 1},
          Case{"input left", &eng::DriverInput::steerLeft, nullptr, -1}, Case{"button right", nullptr, "steerRight", 1},
          Case{"button left", nullptr, "steerLeft", -1}}) {
        SCOPED_TRACE(c.name);
        Street s;
        s.input->held.throttle = true;
        if (c.input)
            s.input->held.*c.input = true;
        else
            s.controller->call(c.operation, true);
        s.seconds(5);
        // Multiplying by the side folds left and right into one check: x = -3 with side -1 gives
        // 3, while a turn the wrong way gives a negative number. Right is +x for a car facing +Z.
        EXPECT_GT(s.position().x * c.side, 2.0f);
        EXPECT_TRUE(s.upright());
    }
}

TEST(Car, BrakeReversesFromStandstillAndStopsAForwardRoll) {
    Street s;
    s.input->held.brake = true;
    s.seconds(2);
    EXPECT_LT(s.controller->speed(), -1.0f);
    EXPECT_GE(s.controller->speed(), -s.controller->settings().maxReverseSpeed - 0.2f);
    s.input->held.brake = false;
    // With both pedals up the car loses its reverse speed before the throttle is applied.
    s.seconds(3);
    s.input->held.throttle = true;
    s.seconds(3);
    s.input->held.throttle = false;
    s.input->held.brake = true;
    EXPECT_GT(s.controller->speed(), 5.0f);
    int frames = 0;
    // The loop also ends if the speed passes straight through zero into reverse between two
    // frames, as a negative value fails the condition too.
    for (; frames < 600 && s.controller->speed() > 0.05f; ++frames) s.frames(1);
    EXPECT_LE(frames, 90);  // a firm brake: stopped within 1.5 s from top speed
    s.seconds(1);
    EXPECT_LT(s.controller->speed(), -0.5f);  // and keeping the brake held backs up
}

TEST(Car, WithoutDriverInputItIgnoresItsInputAndVelocityZeroStopsItDead) {
    Street s;
    s.controller->setAcceptInput(false);
    s.input->held.throttle = true;
    s.seconds(2);
    // The throttle is held the whole time, so staying near z = 0 shows that the flag blocks the
    // input and not that none was given.
    EXPECT_NEAR(s.position().z, 0, 0.1f);
    s.controller->setAcceptInput(true);
    s.seconds(2);
    EXPECT_GT(s.controller->speed(), 3.0f);
    s.input->held.throttle = false;
    // Input is shut off before the velocity is cleared, so no pedal can build up speed again in
    // the frames that follow.
    s.controller->setAcceptInput(false);
    s.controller->setVelocityZero();
    float z = s.position().z;
    s.frames(2);
    EXPECT_NEAR(s.position().z, z, 0.05f);
    EXPECT_LT(std::abs(s.controller->speed()), 0.3f);
}

TEST(CarCamera, SettlesBehindAndAboveTheCarItFollows) {
    Street s;
    eng::Object* cam = s.engine.createObject("CarCam");
    auto* follow = cam->addComponent<eng::CarCamera>();
    follow->call("setTarget", eng::Ref<eng::Object>(s.car));
    // A single frame must be enough to reach the final place: a newly set target is taken up at
    // once, without easing in from where the camera was created.
    s.frames(1);
    // This offset is in world axes and matches "behind the car" only while the car faces +Z, which
    // is why the test never steers.
    glm::vec3 behind = s.position() + glm::vec3(0, follow->height, -follow->distance);
    EXPECT_NEAR(glm::distance(cam->transform().position(), behind), 0, 0.05f);
    s.input->held.throttle = true;
    s.seconds(3);
    s.input->held.throttle = false;
    s.input->held.brake = true;
    s.seconds(2);
    s.input->held.brake = false;
    // The camera may lag while the speed changes, so it gets four seconds to catch up before its
    // place is measured again.
    s.seconds(4);
    glm::vec3 want = s.position() + glm::vec3(0, follow->height, -follow->distance);
    EXPECT_NEAR(glm::distance(cam->transform().position(), want), 0, 0.05f);
    glm::vec3 toCar = glm::normalize(s.position() - cam->transform().position());
    EXPECT_GT(glm::dot(cam->transform().forward(), toCar), 0.95f);
}

TEST(CarCamera, LooksDownAtTheRoadAheadOfTheCar) {
    Street s;
    eng::Object* cam = s.engine.createObject("CarCam");
    auto* follow = cam->addComponent<eng::CarCamera>();
    follow->call("setTarget", eng::Ref<eng::Object>(s.car));
    s.input->held.throttle = true;
    s.seconds(3);
    s.input->held.throttle = false;
    s.seconds(4);
    const eng::Transform& view = cam->transform();
    // The aim point lies ahead of the car on its +Z heading, not on the car itself.
    glm::vec3 ahead = s.position() + glm::vec3(0, follow->lookHeight, follow->lookAhead);
    // A dot product above 0.999 means the view is within about 2.6 degrees of that point.
    EXPECT_GT(glm::dot(view.forward(), glm::normalize(ahead - view.position())), 0.999f);
    // The car sits below the middle of the view, so the road past it shows above it.
    EXPECT_LT(glm::dot(view.up(), s.position() - view.position()), 0);
    EXPECT_LT(view.forward().y, 0);
}
