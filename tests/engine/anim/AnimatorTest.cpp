/*
 * Checks how the Animator chooses a pose from named parameters and moves the character's parts
 * with it. The tests share a controller shaped like the mother's and a small character whose limbs
 * are child objects found by name. They set parameters, step the engine at 60 frames a second and
 * read back the pose, the limb rotations or the root's position. The last test covers the separate
 * blend shape weights.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>

using eng::Animator;
using eng::AnimCondition;
using eng::Pose;
using Test = AnimCondition::Test;

namespace {
// The mother's controller: chores by number while "Activity" holds, else walking or standing.
std::shared_ptr<eng::AnimatorController> mother() {
    // The order matters, because several states can hold at once and the earlier one wins. At
    // speed 3 both Run and Walk match, so Run comes first; the chores come before walking so that
    // they win over it. When nothing matches the pose is Idle.
    auto c = std::make_shared<eng::AnimatorController>("Mother");
    c->add(Pose::Wave, {{"Hello", Test::Triggered}}, 1.0f)
        .add(Pose::Cook, {{"Activity", Test::True}, {"ActivityNo", Test::Equals, 1}})
        .add(Pose::Sweep, {{"Activity", Test::True}, {"ActivityNo", Test::Equals, 3}})
        .add(Pose::Wipe, {{"Activity", Test::True}, {"ActivityNo", Test::Equals, 4}})
        .add(Pose::CarryBaby, {{"Activity", Test::True}, {"ActivityNo", Test::Equals, 0}})
        .add(Pose::WalkHolding, {{"HoldWalk", Test::True}})
        .add(Pose::Run, {{"Walk", Test::True}, {"Speed", Test::Greater, 2.5f}})
        .add(Pose::Walk, {{"Walk", Test::True}});
    return c;
}

struct Character {
    testsupport::TestEngine engine;
    // Needs the engine declared above it, as members are initialised in the order of their
    // declaration.
    eng::Object* root = engine.createObject("Mother");
    Animator* anim;
    Character() {
        eng::Log::setQuiet(true);
        for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) engine.createObject(part, root);
        anim = root->addComponent<Animator>();
        anim->setController(mother());
    }
    // Whole frames only: 0.5 gives 30 steps, and a part of a frame is dropped.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) engine.step(1.0 / 60);
    }
    glm::quat rotationOf(const char* part) { return root->findChild(part)->transform().localRotation(); }
};
}  // namespace

TEST(Animator, ParametersSelectThePose) {
    struct Case {
        const char* what;
        bool walk, holdWalk, activity;
        int activityNo;
        float speed;
        Pose expected;
    };
    const Case cases[] = {
        {"nothing set", false, false, false, 0, 0, Pose::Idle},
        {"walking", true, false, false, 0, 1, Pose::Walk},
        {"walking fast", true, false, false, 0, 3, Pose::Run},
        {"walking holding", true, true, false, 0, 1, Pose::WalkHolding},
        {"cooking", false, false, true, 1, 0, Pose::Cook},
        {"cooking while walk is on: the chore wins", true, false, true, 1, 0, Pose::Cook},
        {"sweeping", false, false, true, 3, 0, Pose::Sweep},
        {"wiping", false, false, true, 4, 0, Pose::Wipe},
        {"carrying the baby", false, false, true, 0, 0, Pose::CarryBaby},
        {"an unknown chore number", false, false, true, 7, 0, Pose::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new character for each case, so no parameter or pose carries over from the one before.
        Character ch;
        ch.anim->setBool("Walk", c.walk);
        ch.anim->setBool("HoldWalk", c.holdWalk);
        ch.anim->setBool("Activity", c.activity);
        ch.anim->setInteger("ActivityNo", c.activityNo);
        ch.anim->setFloat("Speed", c.speed);
        ch.seconds(0.1);
        EXPECT_EQ(ch.anim->pose(), c.expected) << eng::poseName(ch.anim->pose());
    }
}

// Compares the left leg with itself nine frames later. A dot product of 1 between two rotations
// means they are the same, and a smaller one means the leg has turned.
TEST(Animator, WalkingSwingsTheLegsWhileStandingKeepsThemStill) {
    Character ch;
    ch.seconds(0.5);
    glm::quat a = ch.rotationOf("LegL");
    ch.seconds(0.15);
    EXPECT_NEAR(glm::dot(a, ch.rotationOf("LegL")), 1, 1e-5f);
    ch.anim->setBool("Walk", true);
    ch.seconds(0.5);
    a = ch.rotationOf("LegL");
    ch.seconds(0.15);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_LT(std::abs(glm::dot(a, ch.rotationOf("LegL"))), 0.999f);
    // The legs swing opposite ways.
    glm::vec3 l = ch.rotationOf("LegL") * glm::vec3(0, -1, 0), r = ch.rotationOf("LegR") * glm::vec3(0, -1, 0);
    // With one foot forward and the other back, the two z values differ in sign and their product
    // is negative.
    EXPECT_LT(l.z * r.z, 0);
}

// The controller holds Wave for 1.0 second. After 0.1 and 0.7 seconds, 0.8 in all, it still shows;
// another 0.5 makes 1.3 and the pose is Idle. The trigger itself is used up as soon as the state
// is entered.
TEST(Animator, TriggerFiresOnceAndHoldsItsStateForItsTime) {
    Character ch;
    ch.anim->setTrigger("Hello");
    ch.seconds(0.1);
    EXPECT_EQ(ch.anim->pose(), Pose::Wave);
    EXPECT_FALSE(ch.anim->isTriggerSet("Hello"));
    ch.seconds(0.7);
    EXPECT_EQ(ch.anim->pose(), Pose::Wave);
    ch.seconds(0.5);
    EXPECT_EQ(ch.anim->pose(), Pose::Idle);
}

// The local pointer keeps the controller alive while the animator has none. A parameter written in
// that time counts once the controller is back.
TEST(Animator, ControllerTakenAwayFreezesThePartsAndKeepsParameters) {
    Character ch;
    ch.anim->setBool("Walk", true);
    ch.seconds(0.3);
    auto controller = ch.anim->controller();
    ch.anim->setController(nullptr);
    glm::quat held = ch.rotationOf("ArmR");
    ch.seconds(0.3);
    EXPECT_EQ(ch.rotationOf("ArmR"), held);
    EXPECT_TRUE(ch.anim->getBool("Walk"));
    ch.anim->setBool("Walk", false);
    ch.anim->setController(controller);
    ch.seconds(0.1);
    EXPECT_EQ(ch.anim->pose(), Pose::Idle);
}

// The first second leaves the root in place. The second one moves it at the pose's speed, so after
// one second z equals that speed, give or take a frame or so.
TEST(Animator, RootMotionMovesTheCharacterOnlyWhenOn) {
    Character ch;
    ch.anim->setBool("Walk", true);
    ch.seconds(1);
    EXPECT_FLOAT_EQ(ch.root->transform().position().z, 0);
    ch.anim->applyRootMotion = true;
    ch.seconds(1);
    EXPECT_NEAR(ch.root->transform().position().z, eng::rootSpeed(Pose::Walk), 0.05f);
}

// Activity starts as a bool, so writing 3 stores true and reads back as 1. An unknown name reads
// as 0, and a bool that is true does not count as a set trigger.
TEST(Animator, ParameterTypeIsFixedByItsFirstWrite) {
    Character ch;
    ch.anim->setBool("Activity", true);
    ch.anim->setInteger("Activity", 3);
    EXPECT_TRUE(ch.anim->getBool("Activity"));
    EXPECT_EQ(ch.anim->getInteger("Activity"), 1);
    EXPECT_EQ(ch.anim->getInteger("Nothing"), 0);
    EXPECT_FALSE(ch.anim->isTriggerSet("Activity"));
}

// Weights run from 0 to 100: 140 becomes 100 and -5 becomes 0.
TEST(BlendShapes, WeightsAreClampedAndUnsetOnesReadZero) {
    testsupport::TestEngine e;
    auto* shapes = e.createObject("Face")->addComponent<eng::BlendShapes>();
    shapes->setWeight("Smile", 140);
    shapes->setWeight("Blink", -5);
    EXPECT_EQ(shapes->weight("Smile"), 100);
    EXPECT_EQ(shapes->weight("Blink"), 0);
    EXPECT_EQ(shapes->weight("Frown"), 0);
}
