/*
 * Checks everything that moves or animates in a level: her walk and fall, the departing car, the
 * son who follows her, the guide arrows, the trail, the typed text and a swinging object. The
 * tests set a component up, let game time pass with step or run, and compare positions, colours or
 * texts with values worked out from speed and time. Walking, falling and following need the level
 * opened with physics. In the other tests the component moves by its own update, so a plain level
 * is enough.
 */
#include "Episode1Fixture.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "game/episode1/CarMove.h"
#include "game/episode1/FollowAi.h"
#include "game/episode1/Trail.h"
#include "game/episode1/TranslateObject.h"
#include "game/episode1/Typing.h"

using namespace ep1_test;

class MovementTest : public Episode1Test {
protected:
    static Move& mover() { return *gm().player->getComponent<Move>(); }
    static eng::Animator& anim() { return *gm().player->getComponent<eng::Animator>(); }
    static glm::vec3 position() { return gm().player->transform().position(); }
};

namespace {
// Whether she walks holding something (the HoldWalk pose) or with empty hands.
class MovementWalk : public MovementTest, public testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(MovementWalk, HoldingTheWalkButtonForThreeSecondsWalksSixUnitsForward) {
    const bool holding = GetParam();
    open(0, {.physics = true});
    gm().holding = holding;
    // The pose is picked from the holding flag when the walk starts, so the flag is set before
    // PlayerWalk.
    const char* parameter = holding ? "HoldWalk" : "Walk";
    run(0.5);
    glm::vec3 start = position();
    mover().PlayerWalk(1);
    EXPECT_TRUE(anim().getBool(parameter));
    run(3);
    mover().PlayerWalk(0);
    EXPECT_FALSE(anim().getBool(parameter));
    glm::vec3 end = position();
    // 3 seconds at 2 units a second make 6. The checks on x and y show that she walks straight and
    // does not sink or climb.
    EXPECT_NEAR(end.z - start.z, 6, 0.1);
    EXPECT_NEAR(end.x, start.x, 0.01);
    EXPECT_NEAR(end.y, start.y, 0.05);
    run(1);
    EXPECT_NEAR(position().z, end.z, 0.01) << "she stops when the button is let go";
}
INSTANTIATE_TEST_SUITE_P(MovementTest, MovementWalk, testing::Bool(),
                         [](const auto& info) { return info.param ? "Holding" : "EmptyHands"; });

TEST_F(MovementTest, OffALedgeGravityPullsHerDownUntilSheLands) {
    open(3, {.physics = true});  // level 3 lies beyond the floor
    eng::Object* landing = engine->createObject("Landing");
    // The box is 1 unit high and its centre is 5.5 below her, so its top lies 5 below her start.
    // That is the height of -5 expected after the landing.
    landing->transform().setPosition(position() + glm::vec3(0, -5.5f, 0));
    landing->addComponent<eng::BoxCollider>()->setSize({4, 1, 4});
    auto* rb = gm().player->getComponent<eng::Rigidbody>();
    run(0.5);
    // Half a second of free fall gives about -4.9 units a second. The tolerance allows for a few
    // frames more or less.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.4f);
    // A fall of 5 units takes about one second, so she has landed and come to rest well before
    // this run ends.
    run(2);
    EXPECT_NEAR(position().y, -5, 0.1);
    EXPECT_NEAR(rb->velocity().y, 0, 0.01);
}

namespace {
// A level and the tutorial balloons and turning hint shown after its first walk.
struct TutorialCase {
    int level;
    // Whether each balloon is expected to show right after the first walk press.
    bool baloon1, baloon2, turningHint;
};
class MovementFirstWalk : public MovementTest, public testing::WithParamInterface<TutorialCase> {};
}  // namespace

TEST_P(MovementFirstWalk, RunsTheTutorialOnce) {
    const TutorialCase& c = GetParam();
    open(c.level);
    // Switched on beforehand, so that a level whose first walk hides the hint can be told from one
    // that leaves it alone.
    gm().LeftRightBaloon->setActive(true);
    mover().PlayerWalk(1);
    EXPECT_EQ(shown(gm().Baloon1), c.baloon1);
    EXPECT_EQ(shown(gm().Baloon2), c.baloon2);
    EXPECT_EQ(shown(gm().LeftRightBaloon), c.turningHint);
    gm().Baloon2->setActive(false);
    // Set to the opposite of what the first press left, so any change made by the second press
    // would show.
    gm().LeftRightBaloon->setActive(!c.turningHint);
    mover().PlayerWalk(0);
    mover().PlayerWalk(1);
    EXPECT_FALSE(shown(gm().Baloon2)) << "later presses change no balloon";
    EXPECT_EQ(shown(gm().LeftRightBaloon), !c.turningHint);
}
INSTANTIATE_TEST_SUITE_P(MovementTest, MovementFirstWalk,
                         testing::Values(TutorialCase{0, false, true, true}, TutorialCase{3, true, false, false}),
                         [](const auto& info) {
                             const TutorialCase& c = info.param;
                             return "Level" + std::to_string(c.level);
                         });

TEST_F(MovementTest, EndFunctionInLevelFourSendsTheCarOffWhileTheWinPanelHoldsTime) {
    open(4);
    // The Ref turns false when the car is destroyed, which the end of the test relies on.
    eng::Ref<eng::Object> car = gm().CarClone;
    ASSERT_TRUE(car);
    // Switched on so that EndFunction has something to hide.
    levelChild(4, 3).setActive(true);
    run(1);
    glm::vec3 parked = car->transform().position();
    mover().EndFunction();
    EXPECT_FALSE(levelChild(4, 3).activeSelf());
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    // Run counts real seconds, so frames go on even though the win panel has set the time scale to
    // 0.
    run(2);
    ASSERT_EQ(engine->time().timeScale, 0) << "the win panel stops game time";
    glm::vec3 moved = car->transform().position() - parked;
    EXPECT_NEAR(moved.z, -10, 0.2) << "backwards at 5 units a second, in real time";
    EXPECT_NEAR(moved.x, 0, 0.01);
    // 2 and 7.5 seconds make 9.5, just short of the 10 after which the car goes. The next 0.6 pass
    // that mark.
    run(7.5);
    EXPECT_TRUE(car);
    run(0.6);
    EXPECT_FALSE(car) << "gone 10 seconds after it set off";
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

TEST_F(MovementTest, EndFunctionOnADecidedLevelDrivesNothingOffAndScoresOnce) {
    open(4);
    eng::Ref<eng::Object> car = gm().CarClone;
    ASSERT_TRUE(car);
    levelChild(4, 3).setActive(true);
    // Decides the level first. EndFunction must then neither move the car, nor hide the child, nor
    // add another 400 points.
    gm().LevelCompletefunction();
    glm::vec3 parked = car->transform().position();
    mover().EndFunction();
    run(1);
    EXPECT_EQ(car->transform().position(), parked);
    EXPECT_TRUE(levelChild(4, 3).activeSelf());
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

TEST_F(MovementTest, EndFunctionElsewhereOnlyCompletes) {
    open(2);
    mover().EndFunction();
    EXPECT_TRUE(shown(gm().gameWinDailog));
    // Only the car level hides a child when it ends.
    EXPECT_TRUE(levelChild(2, 1).activeSelf());
}

TEST_F(MovementTest, TheSonWalksWhenFarStandsWhenCloseAndStopsInsideHerTrigger) {
    open(0, {.physics = true});
    // Created before the agent and kept until the end of the test, since the agent finds its way
    // through it.
    eng::Navigation nav(*engine);
    eng::Object* son = engine->createObject("Son");
    // 3 units away is far enough to make him walk. The 1.5 units he is warped to below are close
    // enough to make him stand.
    son->transform().setPosition(position() + glm::vec3(3, 0, 0));
    son->addComponent<eng::Animator>();
    auto* agent = son->addComponent<eng::NavMeshAgent>();
    agent->setSpeed(FollowAi::followSpeed);
    auto* follow = son->addComponent<FollowAi>();
    follow->Target = gm().player.get();
    step(2);
    auto walking = [&] { return son->getComponent<eng::Animator>()->getBool("Walk"); };
    EXPECT_TRUE(walking());
    float before = glm::distance(son->transform().position(), position());
    run(1);
    // Asks only for half a unit gained in a second, so the test does not depend on how he speeds
    // up.
    EXPECT_LT(glm::distance(son->transform().position(), position()), before - 0.5f);
    agent->warp(position() + glm::vec3(1.5f, 0, 0));
    step();
    EXPECT_FALSE(walking());

    auto& herCollider = *gm().player->getComponent<eng::CapsuleCollider>();
    // The trigger calls are made by hand: her collider sets his speed to 0, and its exit gives
    // followSpeed back.
    follow->onTriggerEnter(herCollider);
    EXPECT_EQ(agent->speed(), 0);
    follow->onTriggerExit(herCollider);
    EXPECT_EQ(agent->speed(), FollowAi::followSpeed);
    auto& other = *levelChild(0, 1).getComponent<eng::BoxCollider>();
    follow->onTriggerEnter(other);
    EXPECT_EQ(agent->speed(), FollowAi::followSpeed) << "only the mother stops him";
}

TEST_F(MovementTest, TheArrowsStartAtTheFirstTargetAndTurnTowardTheirTarget) {
    open(4);
    EXPECT_EQ(arrowTarget(), &levelChild(4, 1));
    auto* carArrow = gm().CarClone->getComponent<CarConditioner>()->arrow->getComponent<ArrowLookAt>();
    step();
    EXPECT_EQ(carArrow->Target.get(), &levelChild(4, 1));
    eng::Object& second = levelChild(4, 2);
    pc().arrow->getComponent<ArrowLookAt>()->Target = &second;
    step();
    glm::vec3 toTarget = glm::normalize(second.transform().position() - pc().arrow->transform().position());
    // The dot product of two unit vectors is 1 only when they point the same way, so this compares
    // directions whatever the distance.
    EXPECT_NEAR(glm::dot(pc().arrow->transform().forward(), toTarget), 1, 1e-4);
}

namespace {
// A stretch of `markers` sprite markers under one trail root.
Trail* trailOf(eng::Engine& e, int markers) {
    eng::Object* root = e.createObject("Stretch");
    for (int i = 0; i < markers; ++i)
        e.createObject("Marker " + std::to_string(i), root)->addComponent<eng::SpriteRenderer>();
    return root->addComponent<Trail>();
}
}  // namespace

TEST_F(MovementTest, ATrailLongerThanItsRoundChasesAWaveAlongItsMarkers) {
    open(0);
    Trail* trail = trailOf(*engine, 20);
    step();
    const glm::vec4 faded = trail->Alpha, lit = trail->MainColor;
    auto colour = [&](int i) { return trail->Pair.at(i)->color; };
    ASSERT_EQ(trail->Pair.size(), 20u);
    EXPECT_EQ(colour(0), faded) << "the first marker fades at once";
    EXPECT_EQ(colour(1), lit);
    // A wave fades one marker every half second: marker 7 at 3.5 seconds and marker 8 at 4. At 3.8
    // the wave stands between them.
    run(3.8);
    EXPECT_EQ(colour(7), faded);
    EXPECT_EQ(colour(8), lit);
    EXPECT_EQ(colour(0), faded);
    run(0.4);
    EXPECT_EQ(colour(8), faded);
    EXPECT_EQ(colour(0), lit) << "the second wave restores the start as the first reaches marker 8";
    // A new wave starts every 4 seconds, that is every 8 markers, and alternates between fading
    // and restoring. Marker 0 fades at 0, is lit again at 4 and fades at 8.
    run(4);
    EXPECT_EQ(colour(0), faded) << "and a third wave follows it";
}

TEST_F(MovementTest, ATrailOfRoundLengthFadesOnceAndStaysFaded) {
    open(0);
    Trail* trail = trailOf(*engine, 8);
    step();
    // Ten seconds are more than two rounds of 4, so a second wave would have lit the first markers
    // again by now.
    run(10);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(trail->Pair[i]->color, trail->Alpha) << "marker " << i;
}

TEST_F(MovementTest, TheMissionTextTypesItselfLetterByLetter) {
    open(3);
    eng::Object* label = engine->createObject("Typed");
    label->addComponent<eng::Text>()->setText("old text");
    auto* typing = label->addComponent<Typing>();
    // Seconds per letter, set before the first frame so that the typing starts with it.
    typing->typingSpeed = 0.1f;
    auto text = [&] { return label->getComponent<eng::Text>()->text(); };
    step();
    EXPECT_EQ(text(), "T");
    // The first letter comes at once and the next ones at 0.1 and 0.2 seconds, which makes three.
    // The old text is replaced, not added to.
    run(0.25);
    EXPECT_EQ(text(), "Tas");
    run(1);
    EXPECT_EQ(text(), "Task 3");
}

TEST_F(MovementTest, TranslateObjectSwingsBetweenMinusAndPlusSeven) {
    open(0);
    eng::Object* swinger = engine->createObject("Swinger");
    swinger->transform().setPosition({0, 1, 2});
    swinger->addComponent<TranslateObject>();
    struct Case {
        double time;
        // It starts at -7 and moves 2 units a second: -7 + 2 * 1 = -5 after one second, 7 after
        // seven, then back to -7 at fourteen. The start x of 0 plays no part. Cases must be in
        // rising order of time, because the loop can only step forward.
        float x;
    };
    // One frame moves it 1/30 of a unit, so each check is read within a frame of its time.
    for (Case c : {Case{1, -5}, {3.5, 0}, {7, 7}, {8, 5}, {14, -7}, {15, -5}}) {
        while (engine->time().time < c.time) step();
        glm::vec3 p = swinger->transform().position();
        EXPECT_NEAR(p.x, c.x, 0.05) << "at " << c.time;
        EXPECT_EQ(p.y, 1);
        EXPECT_EQ(p.z, 2);
    }
}
