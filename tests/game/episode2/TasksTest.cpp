/*
 * Plays the tasks of single levels and checks what each step leaves behind: cutscenes started, the
 * instruction text, objects shown or hidden, animator flags, points and error lines. Most tests
 * open a level by index, bring the player or the car into contact with a named trigger through
 * touch() or drive(), and press the action button with ActionBtnFunc() where the step needs it.
 * The contact comes before the press, because the button acts on the trigger touched last. Delayed
 * effects appear after run() has moved time on. Tables of rows feed the parameterised tests where
 * the level decides the outcome.
 */
#include "LevelFixture.h"
#include "tests/support/CaseName.h"

#include "engine/hud/NavigationMarker.h"
#include "engine/physics/CarController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace ep2_level_test;

class TasksTest : public LevelTest {};

namespace {
// A trigger touched at a level, the cutscene its action plays and the instruction it leaves.
struct ActionRow {
    // Serves both as the name of the touched object and as part of the generated test name.
    const char* name;
    int level;
    // An empty list means that the press must start no cutscene at all.
    std::vector<std::string> cutscene;
    std::string instruction;  // empty: unchanged
};
// BabiesCry stands here twice because the level takes part in the choice: index 2 plays
// BabiesMilk, index 9 plays BabiesMilk_Sleep_Lvl9. The Unknown row pins down the fallback: no
// cutscene, no new instruction and no error, yet the button and the trigger are still hidden.
const std::vector<ActionRow> casesTasksActionButton = {
    {"Fridge", 2, {"Fridge"}, "now warm milk in the Oven!"},
    {"Oven", 2, {"Oven"}, "now take the milk to the Babies!"},
    {"BabiesCry", 2, {"BabiesMilk"}, ""},
    {"BabiesCry", 9, {"BabiesMilk_Sleep_Lvl9"}, ""},
    {"Baby2", 4, {"BabyToys1"}, "Take another Toy and give it to the Other Baby."},
    {"Baby1", 4, {"BabyToys2_Lvl5End"}, ""},
    {"BabiesInTub", 5, {"BabiesBath_Continue"}, ""},
    {"CookFood", 6, {"Cooking"}, "now take the Baby food to the Babies."},
    {"Fade2", 8, {"Fade2"}, ""},
    {"Enter_Car", 1, {"EnterCar_Player"}, ""},
    {"Unknown", 3, {}, ""},
};
class TasksActionButton : public TasksTest, public testing::WithParamInterface<ActionRow> {};
}  // namespace

TEST_P(TasksActionButton, TheActionButtonActsOnTheLastTriggerAndFollowsItsRow) {
    const ActionRow& c = GetParam();
    open(c.level);
    eng::Object* step = touch(c.name);
    EXPECT_TRUE(shown(gm().ActionBtn));
    touch("Walkway", "Untagged");  // walking on: the button still acts on the trigger
    gm().ActionBtnFunc();
    EXPECT_EQ(cutscenes(), c.cutscene);
    // An unchanged instruction is still the level's opening text, so the BabiesCry row at level 9
    // expects "Info 9".
    EXPECT_EQ(brief(), c.instruction.empty() ? "Info " + std::to_string(c.level) : c.instruction);
    EXPECT_FALSE(shown(gm().ActionBtn));
    // Of the rows above, Baby2 and Baby1 run at index 4 and so expect their trigger to stay
    // active.
    EXPECT_EQ(step->activeSelf(), c.level == 4) << "hidden, except at level index 4";
    // The streamed text is evaluated when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}
// gtest wants unique test names made of letters, digits and underscores. The level keeps the two
// BabiesCry rows apart, and the text with its spaces goes through caseName() first.
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksActionButton, testing::ValuesIn(casesTasksActionButton), [](const auto& info) {
    return testsupport::caseName(std::string(info.param.name) + " at level " + std::to_string(info.param.level));
});

TEST_F(TasksTest, TheActionButtonWithNothingTouchedDoesNothing) {
    open(2);
    // The button is switched on by hand, since no contact has done it. That it is still shown
    // afterwards proves the press returned before the step that hides it.
    gm().ActionBtn->setActive(true);
    gm().ActionBtnFunc();
    EXPECT_TRUE(shown(gm().ActionBtn));
    EXPECT_TRUE(cutscenes().empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TasksTest, EnteringTheCarMovesTheSeatAndAtLevelThreeShowsTheNextTarget) {
    open(3);
    touch("Enter_Car");
    gm().ActionBtnFunc();
    EXPECT_FALSE(shown(car().carEnterPoint));
    // Both hold the same object after the press, so the seat is switched by replacing the
    // reference and sitPoint2 itself stays set.
    EXPECT_EQ(car().sitPoint.get(), car().sitPoint2.get());
    EXPECT_TRUE(levelChild(4).activeSelf());
}

// Three contacts in a fixed order, each followed by a press. The first two presses reveal the next
// target, level child 2 and then child 3, and replace the instruction; the third ends the level.
TEST_F(TasksTest, TheClothesShopChainEndsTwoAndAHalfSecondsAfterTheCounter) {
    open(6);
    touch("trali");
    gm().ActionBtnFunc();
    EXPECT_TRUE(shown(ph().trali));
    EXPECT_TRUE(animBool(gm().player, "isWalker"));
    EXPECT_TRUE(levelChild(2).activeSelf());
    EXPECT_EQ(brief(), "Go and collect the clothes for Babies.");
    touch("BabyClothes");
    gm().ActionBtnFunc();
    EXPECT_TRUE(ph().trali->child(0)->activeSelf());
    EXPECT_TRUE(levelChild(3).activeSelf());
    EXPECT_EQ(brief(), "Now take the Clothes to the Counter");
    touch("Counter");
    gm().ActionBtnFunc();
    // The countdown stops and the run button goes at the press itself, so the level cannot time
    // out while the win dialog is still pending.
    EXPECT_FALSE(gm().countdownRunning());
    EXPECT_FALSE(shown(gm().runBtn));
    // The two runs bracket the delay: at 2.4 seconds the dialog must be absent, at 2.6 it must be
    // there.
    run(2.4);
    EXPECT_FALSE(shown(gm().gameWinDailog));
    run(0.2);
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

TEST_F(TasksTest, TheFoodChainCarriesTheTray) {
    open(6);
    touch("Tray");
    gm().ActionBtnFunc();
    // The tray lying in the level disappears as the one the player carries appears, so one tray is
    // visible at a time.
    EXPECT_FALSE(levelChild(3).child(0)->activeSelf());
    EXPECT_TRUE(levelChild(2).activeSelf());
    EXPECT_TRUE(shown(ph().tray));
    EXPECT_TRUE(animBool(gm().player, "Holding"));
    touch("BabiesFood");
    gm().ActionBtnFunc();
    EXPECT_FALSE(shown(ph().tray));
    EXPECT_FALSE(animBool(gm().player, "Holding"));
    // One entry after two presses: picking up the tray starts no cutscene, delivering the food
    // does.
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"BabiesFood"}));
}

TEST_F(TasksTest, TheToyBoxAtLevelFourHandsOutTwoToysAndThenCountsOnly) {
    open(4);
    // The toys are added after this first contact, so the box has its three children before the
    // first press in the loop.
    eng::Object* box = touch("Toys");
    for (const char* toy : {"Toy", "Teddy", "Rattle"}) engine->createObject(toy, box);
    box->addComponent<eng::NavigationMarker>();
    // The expected state once a round's delay is over. Round 0 brings toy1 and level child 3,
    // round 1 adds toy2 and child 4, and round 2 leaves all four as they were.
    struct Round {
        bool toy1, toy2, child3, child4;
    };
    const Round rounds[] = {{true, false, true, false}, {true, true, true, true}, {true, true, true, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        // The contact is delivered by a direct call, because the box's collider is switched off
        // from the first round on. It makes the box the current trigger again before each press.
        ph().onTriggerEnter(*box->getComponent<eng::Collider>());
        gm().ActionBtnFunc();
        EXPECT_TRUE(box->activeSelf()) << "the box stays at level index 4";
        EXPECT_EQ(brief(), "Give the Toy to the Baby.");
        EXPECT_TRUE(animBool(gm().player, "useObj"));
        // The hand-over takes about a second: after 0.9 seconds toy1 is still missing in round 0,
        // after 1.1 it is shown. In later rounds it is already there, hence i > 0.
        run(0.9);
        EXPECT_EQ(shown(ph().toy1), i > 0);
        run(0.2);
        EXPECT_EQ(shown(ph().toy1), rounds[i].toy1);
        EXPECT_EQ(shown(ph().toy2), rounds[i].toy2);
        EXPECT_EQ(levelChild(3).activeSelf(), rounds[i].child3);
        EXPECT_EQ(levelChild(4).activeSelf(), rounds[i].child4);
        EXPECT_FALSE(box->child(0)->activeSelf());
        EXPECT_FALSE(box->getComponent<eng::BoxCollider>()->enabled());
        EXPECT_FALSE(box->getComponent<eng::NavigationMarker>()->enabled());
    }
    EXPECT_TRUE(animBool(gm().bedBaby1, "Cry"));
    // After three rounds all three toys in the box are hidden, one of them already after the first
    // round.
    EXPECT_FALSE(box->child(1)->activeSelf());
    EXPECT_FALSE(box->child(2)->activeSelf());
}

TEST_F(TasksTest, ReachingTheCarShowsLevelChildSevenFromTheSecondTimeOn) {
    open(7);
    // Not tagged as a trigger, the place still acts by its name, at the contact itself and without
    // the button.
    touch("ReachCar", "Untagged");
    EXPECT_TRUE(shown(car().carBabies));
    EXPECT_FALSE(levelChild(7).activeSelf());
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"FadeCar"}));
    EXPECT_FALSE(shown(gm().ActionBtn)) << "not a \"Trigger\"";
    touch("ReachCar", "Untagged");
    EXPECT_TRUE(levelChild(7).activeSelf());
    // Both contacts are counted, and it is the second that unlocks level child 7.
    EXPECT_EQ(ph().reached(), 2);
}

// These places act on contact, with no press in between. Three contacts leave two cutscenes, so
// one of them changes the level without starting any.
TEST_F(TasksTest, ThePlacesSheWalksInto) {
    open(7);
    eng::Object* park = touch("ReachPark", "Untagged");
    EXPECT_FALSE(park->activeSelf());
    EXPECT_TRUE(levelChild(4).activeSelf());
    EXPECT_EQ(brief(), "Enter the park and take your babies near the play Ground.");
    touch("ReachPark2", "Untagged");
    EXPECT_EQ(brief(), "Return home back with Babies.");
    touch("ReachHospital", "Untagged");
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"Park_Stuff", "DrCheckUp_Lvl9"}));
}

TEST_F(TasksTest, TheCarStopsOnlyAtParkObjectsAndHomeCompletesAtOnce) {
    open(1);
    // The name alone is not enough for the car: with the wrong tag, Home must not complete the
    // level.
    drive("Home", "Untagged");
    EXPECT_FALSE(shown(gm().gameWinDailog));
    drive("Hospital_Lvl1");
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"EnteringHospital"}));
    drive("Home");
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    // A second arrival must not pay again, so the points stay at 400 rather than growing.
    drive("Home");
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

namespace {
// A level and what shows once the car stops there.
struct CarStop {
    int level;
    bool child3, child5, pram, sick;
};
// Level 2 stands for the levels without an arrival of their own: the car stops and the exit
// cutscene plays, but no level child or pram appears.
const std::vector<CarStop> casesTasksCarStop = {{3, false, true, false, false},
                                                {7, true, false, true, false},
                                                {8, true, false, true, true},
                                                {2, false, false, false, false}};
class TasksCarStop : public TasksTest, public testing::WithParamInterface<CarStop> {};
}  // namespace

TEST_P(TasksCarStop, StoppingTheCarByLevel) {
    const CarStop& c = GetParam();
    open(c.level);
    // Switched on beforehand, so that finding it hidden afterwards is the work of the stop.
    car().carEnterPoint->setActive(true);
    eng::Object* stop = drive("Stop");
    EXPECT_FALSE(stop->activeSelf());
    EXPECT_FALSE(shown(car().carEnterPoint));
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"ExitCar_Player"}));
    EXPECT_EQ(levelChild(3).activeSelf(), c.child3);
    EXPECT_EQ(levelChild(5).activeSelf(), c.child5);
    EXPECT_EQ(shown(ph().pram), c.pram);
    // The pram column also decides the walking animation: isWalker is set exactly where the pram
    // is shown.
    EXPECT_EQ(animBool(gm().player, "isWalker"), c.pram);
    // Both babies in the pram are checked on each row, also where the pram stays hidden and the
    // flag must be false.
    EXPECT_EQ(ph().pram->child(0)->getComponent<eng::Animator>()->getBool("sick"), c.sick);
    EXPECT_EQ(ph().pram->child(1)->getComponent<eng::Animator>()->getBool("sick"), c.sick);
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksCarStop, testing::ValuesIn(casesTasksCarStop),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(TasksTest, AParkObjectStopsADrivenCar) {
    open(3);
    eng::Object* carObject = gm().PlayerCar.get();
    carObject->addComponent<eng::Rigidbody>();
    carObject->addComponent<eng::BoxCollider>();
    auto* controller = carObject->addComponent<eng::CarController>();
    // Input is accepted before the contact, so the later refusal comes from the stop. The name
    // Somewhere matches no place with a cutscene, which shows that the tag is enough to halt the
    // car.
    controller->setAcceptInput(true);
    drive("Somewhere");
    EXPECT_FALSE(controller->acceptsInput());
    EXPECT_TRUE(cutscenes().empty());
}

TEST_F(TasksTest, TheTaskOperationsOfTheCutscenes) {
    open(8);
    // Three bath calls leave two bath cutscenes in the list below, so one of the indices 0 to 2
    // starts nothing.
    gm().Play_BabyBathTimelines(0);
    gm().Play_BabyBathTimelines(1);
    gm().Play_BabyBathTimelines(2);
    gm().PlayTimeline_delevery2();
    gm().Enter_Car();
    EXPECT_EQ(cutscenes(),
              (std::vector<std::string>{"BabisBath_2", "BabiesBath3_Finished", "Delevery2", "EnterCar_Player"}));
    EXPECT_EQ(car().sitPoint.get(), car().sitPoint2.get());
    gm().BedBaby_CryTrue();
    EXPECT_TRUE(animBool(gm().bedBaby1, "Cry"));
    gm().PramBabies_Sad();
    EXPECT_TRUE(ph().pram->child(0)->getComponent<eng::Animator>()->getBool("sick"));
    // The babies are shown first, so that CarBabiesFalse() has something to hide.
    car().carBabies->setActive(true);
    car().CarBabiesFalse();
    EXPECT_FALSE(shown(car().carBabies));
}

TEST_F(TasksTest, AContactWithoutAManagerIsOneErrorLine) {
    open(2);
    // Both handlers are fetched while the manager is still registered; the contacts then reach
    // them by direct calls.
    Player_Ep2_Conditioner& handler = ph();
    CarConditioner_Ep2& carHandler = car();
    eng::Object* place = trigger(*engine, "ReachCar", "Trigger", nullptr);
    Episode2_Manager::instance = nullptr;
    handler.onTriggerEnter(*place->getComponent<eng::Collider>());
    EXPECT_EQ(errors().size(), 1u);
    // The car's handler reacts to the Park tag, so the same object is retagged to serve for the
    // second contact. The error count then goes from 1 to 2, one line for each handler.
    place->setTag("Park");
    carHandler.onTriggerEnter(*place->getComponent<eng::Collider>());
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(TasksTest, AMissingLevelChildIsOneErrorLine) {
    open(3);
    // Detaching child 4 moves the next one down to index 4, so the loop keeps taking the same
    // index until children 0 to 3 are left. Entering the car at this level needs child 4.
    eng::Object& level = *gm().levels->child(3);
    while (level.childCount() > 4) level.child(4)->setParent(nullptr);  // children 4 to 7 gone
    touch("Enter_Car");
    // Earlier records are dropped, so that the counts below belong to the press alone.
    trace().clearCaptured();
    gm().ActionBtnFunc();
    EXPECT_EQ(errors().size(), 1u);
    // The missing child costs one error line but does not keep the cutscene from starting.
    EXPECT_EQ(cutscenes(), (std::vector<std::string>{"EnterCar_Player"}));
}

namespace {
// A level and whether the babies wear pyjamas and are sick there.
struct BabyDress {
    int level;
    bool pajama, sick;
};
// Levels 5 and 6 sit on either side of the change to pyjamas. Levels 6 and 9 surround 8 to show
// that the sickness belongs to that level alone.
const std::vector<BabyDress> casesTasksBabyDress = {
    {0, false, false}, {5, false, false}, {6, true, false}, {8, true, true}, {9, true, false}};
class TasksBabyDress : public TasksTest, public testing::WithParamInterface<BabyDress> {};
}  // namespace

TEST_P(TasksBabyDress, BabiesWearPyjamasAfterLevelFiveAndAreSickAtEight) {
    const BabyDress& c = GetParam();
    // The level is stored before the baby exists, so it is in place whenever the component reads
    // it. No level is opened here; step() lets the component run.
    store().write(ProgressKeys::Ep2_currentLvl, c.level);
    eng::Object* baby = make(*engine, "Baby");
    baby->addComponent<eng::Animator>();
    auto* dress = baby->addComponent<CheckBabies_Pajamas>();
    dress->diaper = make(*engine, "Diaper", baby);
    dress->pajama = make(*engine, "Pajama", baby, false);
    dress->body = make(*engine, "Body", baby);
    step();
    EXPECT_EQ(dress->pajama->activeSelf(), c.pajama);
    // Diaper and body are the opposite of the pyjamas, so one of the two outfits is visible, never
    // both.
    EXPECT_EQ(dress->diaper->activeSelf(), !c.pajama);
    EXPECT_EQ(dress->body->activeSelf(), !c.pajama);
    EXPECT_EQ(baby->getComponent<eng::Animator>()->getBool("sick"), c.sick);
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksBabyDress, testing::ValuesIn(casesTasksBabyDress),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });
