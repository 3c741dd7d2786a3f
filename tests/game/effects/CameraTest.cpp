/*
 * Checks the bounded number types first, then drives a follow camera through whole engine frames
 * and compares its position, rotation and bounded settings with values worked out by hand. The
 * fixture sets up a target at the origin and a camera that has already run one frame. Tests change
 * the camera's public fields or feed the engine's input, call run, and look at the outcome.
 * Expected speeds are per second, so the formulas multiply by the length of the fixed frame, and a
 * different step would change the numbers.
 */
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/effects/LimitedFloat.h"
#include "game/effects/LimitedInt.h"
#include "game/effects/PropsObject.h"
#include "game/effects/SmoothCameraAdvanced.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double frame = 1.0 / 60;

// The operators return a clamped copy and don't touch the operand. Construction stores 12 under a
// maximum of 10 as it is, and the limit shows only once a sum is made, even one that adds 0.
TEST(LimitedFloat, ClampsWhenSetNeverAtConstructionAndLeavesTheOperandAlone) {
    LimitedFloat f(3, 1, 10);
    EXPECT_FLOAT_EQ((f + 20).current, 10);
    EXPECT_FLOAT_EQ((f - 20).current, 1);
    EXPECT_FLOAT_EQ(f.current, 3);
    LimitedFloat wide(12, 1, 10);
    EXPECT_FLOAT_EQ(wide.current, 12);
    EXPECT_FLOAT_EQ((wide + 0).current, 10);
    // Asking for a maximum of 0 with a minimum of 1 gives 1. Neither setter touches current, which
    // is still 3 although it now lies above the maximum.
    f.setMax(0);
    EXPECT_FLOAT_EQ(f.max, 1) << "max never below min";
    f.setMin(5);
    EXPECT_FLOAT_EQ(f.current, 3) << "setting min clamps nothing";
    LimitedFloat open(7);
    EXPECT_FLOAT_EQ(open.min, -std::numeric_limits<float>::max());
    // The default bounds span the whole float range, so a huge sum must come through unclamped.
    EXPECT_FLOAT_EQ((open + 1e30f).current, 1e30f + 7);
}

TEST(LimitedInt, SumsSaturateAtTheBoundsInsteadOfWrapping) {
    LimitedInt big(std::numeric_limits<int32_t>::max());
    // The sum has to be limited before it is narrowed to 32 bits; a plain int addition would
    // overflow here.
    EXPECT_EQ((big + 200).current, std::numeric_limits<int32_t>::max());
    LimitedInt small(std::numeric_limits<int32_t>::min());
    EXPECT_EQ((small - 1).current, std::numeric_limits<int32_t>::min());
    LimitedInt f(3, 1, 10);
    EXPECT_EQ((f + 20).current, 10);
    EXPECT_EQ((f - 20).current, 1);
    EXPECT_EQ(f.current, 3);
}

// A target at the origin facing +Z and the follow camera on its own object.
class FollowCamera : public testing::Test {
protected:
    // The target is set before the first step, so the test bodies begin with a camera that has
    // already run a frame with something to follow.
    FollowCamera() {
        eng::Log::setQuiet(true);
        target = e.createObject("Mother");
        camera = e.createObject("Camera")->addComponent<SmoothCameraAdvanced>();
        camera->setTarget(target);
        e.step(frame);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) e.step(frame);
    }
    glm::vec3 cameraAt() const { return camera->object().transform().position(); }

    // The engine is declared before the two systems built on it, so it exists when they are
    // constructed and is destroyed after them.
    testsupport::TestEngine e;
    eng::RenderSystem graphics{e};
    eng::PhysicsWorld physics{e};
    eng::Object* target;
    SmoothCameraAdvanced* camera;
};

TEST_F(FollowCamera, ScrollingForwardBringsItInLowerAndTheArrowsPan) {
    e.input().addScroll(0.1f);
    run(1);
    const float dt = float(frame);
    // Scrolling by 0.1 for one frame gives 3 - 2 * 100 * 0.1 / 60, about 2.667.
    EXPECT_NEAR(camera->distance.current, 3 - 2 * 100 * 0.1f * dt, 1e-4f);
    EXPECT_FLOAT_EQ(camera->height.current, 1) << "already at its bottom";
    EXPECT_FLOAT_EQ(camera->panY.current, 0) << "already at its bottom";

    e.input().setKey("Left", true);
    // Held for 30 frames of 1/60 second, the key pans by 0.5, which makes the speed one unit per
    // second.
    run(30);
    EXPECT_NEAR(camera->panX.current, -0.5f, 1e-3f);
    e.input().setKey("Right", true);
    run(30);
    EXPECT_NEAR(camera->panX.current, -0.5f, 1e-3f) << "both arrows cancel inside the bounds";
    e.input().setKey("Right", false);
    // Left is still down, so another second would reach -1.5 and is stopped at the bound of -1.
    run(60);
    EXPECT_FLOAT_EQ(camera->panX.current, -1);
    // Both keys are down again, but here they don't cancel: the left step is lost at the bound and
    // the right one then adds 1/60, giving about -0.983.
    e.input().setKey("Right", true);
    run(1);
    EXPECT_GT(camera->panX.current, -1) << "at -1 the left step is clamped away and the right one moves it";
}

TEST_F(FollowCamera, EasesToItsPlaceBehindAndAboveTheTargetAndLooksAtIt) {
    camera->translationType = SmoothCameraAdvanced::MovementType::LinearInterpolation;
    camera->object().transform().setPosition({10, 10, 10});
    run(1);
    // Height 1 above and distance 3 behind a target at the origin that faces +Z.
    glm::vec3 wanted{0, 1, -3};
    glm::vec3 first = cameraAt();
    // One frame covers 5/60, a twelfth of the way, so the camera goes from (10, 10, 10) to about
    // (9.17, 9.25, 8.92).
    EXPECT_NEAR(glm::distance(first, glm::mix(glm::vec3(10, 10, 10), wanted, float(5 * frame))), 0, 1e-3f);
    // Each frame leaves 11/12 of the gap, so after 600 frames what remains is far below the
    // tolerance.
    run(600);
    EXPECT_LT(glm::distance(cameraAt(), wanted), 1e-3f);
    glm::vec3 forward = camera->object().transform().forward();
    EXPECT_LT(glm::distance(forward, glm::normalize(glm::vec3(0, 0, 0) - wanted)), 1e-3f);
}

TEST_F(FollowCamera, InstantSnapsThePositionWhileTheTurnEases) {
    camera->translationType = SmoothCameraAdvanced::MovementType::Instant;
    camera->object().transform().setPosition({5, 5, 5});
    run(1);
    EXPECT_LT(glm::distance(cameraAt(), glm::vec3(0, 1, -3)), 1e-4f);
    // The turn took its fraction only: the camera does not yet look at the target.
    glm::vec3 toTarget = glm::normalize(glm::vec3(0, 0, 0) - cameraAt());
    // The lower limit matters: a turn that snapped along with the position would bring this
    // distance to zero.
    EXPECT_GT(glm::distance(camera->object().transform().forward(), toTarget), 0.05f);
}

TEST_F(FollowCamera, AtItsWantedPlaceItDoesNotTurnEvenWhenTheLookAtPointMoves) {
    camera->translationType = SmoothCameraAdvanced::MovementType::Instant;
    run(2);
    glm::quat before = camera->object().transform().rotation();
    camera->lookAtOffset = {3, 0, 0};
    run(5);
    // Exact equality is wanted, since the rotation must stay untouched and not merely turn by a
    // small amount.
    EXPECT_EQ(before, camera->object().transform().rotation());
}

TEST_F(FollowCamera, FocusOnFramesAPropByItsHeightWithinTheBounds) {
    struct Case {
        float tall, height, distance;
    };
    // For the 1.5 tall prop the height is 0.5 more and the distance 1 more than the prop. The same
    // sums for 9.5 would give 10 and 10.5, which are held to 5 and 10.
    for (Case c : {Case{1.5f, 2, 2.5f}, Case{9.5f, 5, 10}}) {
        SCOPED_TRACE(c.tall);
        eng::Object* prop = e.createObject("Prop");
        prop->addComponent<PropsObject>();
        auto* body = e.createObject("Body", prop);
        body->transform().setLocalScale({1, c.tall, 1});
        // Raising the scaled box by half its height puts its bottom at the prop's origin and its
        // top at c.tall, the height the camera should look at.
        body->transform().setLocalPosition({0, c.tall / 2, 0});
        body->addComponent<eng::MeshRenderer>(graphics.primitive(eng::render::PrimitiveType::Box),
                                              graphics.addMaterial({}));
        // No camera is handed over; the call has to find the fixture's camera through the engine.
        // In the second round it must also move that camera from the first prop to the new one.
        SmoothCameraAdvanced::FocusOn(e, prop);
        EXPECT_EQ(camera->target.get(), prop);
        EXPECT_EQ(camera->object().parent(), prop);
        EXPECT_NEAR(camera->lookAtOffset.y, c.tall, 1e-4f);
        EXPECT_NEAR(camera->height.current, c.height, 1e-4f);
        EXPECT_NEAR(camera->distance.current, c.distance, 1e-4f);
    }
}

TEST_F(FollowCamera, ARayBumperHeadsForTheWallBehindTheTargetRaisedByItsHeight) {
    eng::Object* wall = e.createObject("Wall");
    wall->transform().setPosition({0, 1, -2});
    // The wall is 0.2 thick around z = -2, so its face toward the target is at -1.9, nearer than
    // the camera's usual place at -3.
    wall->addComponent<eng::BoxCollider>()->setSize({10, 4, 0.2f});
    camera->bumper.collisionType = CollisionType::Raycast;
    camera->bumper.distanceCheck = 5;
    camera->bumper.newCameraHeight = 0.5f;
    camera->bumper.offset = {0, 1, 0};
    camera->translationType = SmoothCameraAdvanced::MovementType::Instant;
    run(3);
    EXPECT_EQ(camera->bumper.hitObject.get(), wall);
    glm::vec3 at = cameraAt();
    EXPECT_NEAR(at.z, -1.9f, 1e-3f) << "in front of the wall";
    EXPECT_NEAR(at.x, 0, 1e-3f);
    // y eases from the hit's height plus 0.5 toward the wanted 1, by dt * damping.
    float a = 1.5f;
    // This gives 1.5 - 0.5 / 12, about 1.458. Three frames have run but only one frame of easing
    // shows, so the height starts afresh from the hit each time and doesn't build up.
    EXPECT_NEAR(at.y, a + (1 - a) * float(5 * frame), 1e-3f);
}

TEST_F(FollowCamera, TheBumperIgnoresTheTargetItsChildrenAndTheCamera) {
    // A hit on one of these three boxes would pull the camera toward its own target, or make it
    // react to itself.
    for (eng::Object* owner : {target, e.createObject("Hand", target), &camera->object()}) {
        auto* box = owner->addComponent<eng::BoxCollider>();
        box->setSize({1, 3, 1});
    }
    camera->bumper.collisionType = CollisionType::Raycast;
    camera->bumper.distanceCheck = 5;
    camera->translationType = SmoothCameraAdvanced::MovementType::Instant;
    run(3);
    EXPECT_FALSE(camera->bumper.hitObject);
    EXPECT_LT(glm::distance(cameraAt(), glm::vec3(0, 1, -3)), 1e-3f);
}

// Other code places the camera (a shop's category pose): with adoptPlacements it keeps that pose,
// follows the target from it and takes the player's input from it; without, it eases back.
TEST_F(FollowCamera, APlacementFromOutsideIsKeptAndFollowedOnlyWhenAdopted) {
    const glm::vec3 placed{0.5f, 2, -4};
    for (bool adopt : {false, true}) {
        SCOPED_TRACE(adopt);
        // Both rounds share one camera and target, so the target is put back to the origin that
        // the expected pose is measured from.
        target->transform().setPosition({0, 0, 0});
        camera->adoptPlacements = adopt;
        camera->object().transform().setPosition(placed);
        camera->object().transform().lookAt({0.5f, 1.5f, 0});
        glm::quat facing = camera->object().transform().rotation();
        run(60);
        if (!adopt) {
            EXPECT_GT(glm::distance(cameraAt(), placed), 0.5f) << "pulled back toward (0, 1, -3)";
            continue;
        }
        EXPECT_LT(glm::distance(cameraAt(), placed), 1e-4f);
        EXPECT_LT(glm::degrees(glm::angle(glm::inverse(facing) * camera->object().transform().rotation())), 0.01f);
        // The adopted values are the placement seen from the target at the origin: (0.5, 2, -4)
        // gives pan 0.5, height 2 and distance 4.
        EXPECT_NEAR(camera->distance.current, 4, 1e-4f);
        EXPECT_NEAR(camera->height.current, 2, 1e-4f);
        EXPECT_NEAR(camera->panX.current, 0.5f, 1e-4f);

        target->transform().setPosition({3, 0, 0});
        run(600);
        EXPECT_LT(glm::distance(cameraAt(), placed + glm::vec3(3, 0, 0)), 1e-3f) << "it follows, not re-placed";
        e.input().addScroll(0.5f);
        run(600);
        // The wheel takes 1.667 off the distance and 0.833 off the height, leaving about 2.333 and
        // 1.167. Starting from the earlier distance of 3 would give another result.
        EXPECT_NEAR(camera->distance.current, 4 - 2 * 100 * 0.5f * float(frame), 1e-4f);
        EXPECT_NEAR(camera->height.current, 2 - 1 * 100 * 0.5f * float(frame), 1e-4f);
        glm::vec3 wanted{3.5f, camera->height.current, -camera->distance.current};
        EXPECT_LT(glm::distance(cameraAt(), wanted), 1e-3f) << "the wheel goes on from the adopted pose";
    }
}

// A drag binding reads its mouse axis only while its button is held.
TEST_F(FollowCamera, ADragBindingMovesOnlyWhileItsButtonIsHeld) {
    CameraControl drag(TargetEnum::PanX, MouseCodeEnum::X, 0.01f);
    drag.mouseButton = 0;
    camera->controls = {drag};
    eng::Input& input = e.input();
    // The mouse moves while the button is up, and this travel must not be made up for when the
    // button goes down.
    input.setMousePosition({100, 0});
    run(1);
    EXPECT_FLOAT_EQ(camera->panX.current, 0);
    input.setMouseButton(0, true);
    // A frame with the button down and the mouse still separates the press from the drag, so only
    // the 30 units from 100 to 130 count.
    run(1);
    input.setMousePosition({130, 0});
    run(1);
    // 30 * 0.01 * 100 / 60 is 0.5, inside the pan bounds, so clamping can't mask a wrong speed.
    EXPECT_NEAR(camera->panX.current, 30 * 0.01f * 100 * float(frame), 1e-5f);
    input.setMouseButton(0, false);
    input.setMousePosition({0, 0});
    run(1);
    EXPECT_NEAR(camera->panX.current, 30 * 0.01f * 100 * float(frame), 1e-5f);
}

}  // namespace
