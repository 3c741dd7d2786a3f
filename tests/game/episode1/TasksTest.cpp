/*
 * Takes each kind of step through a level: worn outfit, triggers, pick-ups, drops, shopping,
 * places to reach, driving, press-and-hold chores and parking. A test renames a child of the open
 * level as the step it wants, enters its trigger by hand and calls the button's function. It then
 * checks the items, hint, arrow, trail and points. The entry comes before the button call, because
 * the button acts on the step that the trigger stored in CollInfo. Most suites are tables of
 * cases, so a new step of a known kind usually needs only a new row.
 */
#include "Episode1Fixture.h"

#include "tests/support/CaseName.h"

using namespace ep1_test;

class TasksTest : public Episode1Test {
protected:
    // Names child `child` of the level as a step and makes it the current level's active trigger.
    eng::Object& target(int child, const std::string& tag, const std::string& name) {
        // Works on the level that is open now, so open must come first.
        eng::Object& o = levelChild(gm().currentLevel, child);
        o.setTag(tag);
        o.setName(name);
        o.setActive(true);
        return o;
    }
    // Every child used as a step must own a BoxCollider, because the pointer is dereferenced
    // unchecked.
    static eng::Collider& collider(eng::Object& o) { return *o.getComponent<eng::BoxCollider>(); }
    // Enter and exit call her handlers directly. A test can thus overlap two triggers in whatever
    // order it needs, without physics or real movement.
    void enter(eng::Object& o) { pc().onTriggerEnter(collider(o)); }
    void exit(eng::Object& o) { pc().onTriggerExit(collider(o)); }
    static eng::Animator& anim() { return *gm().player->getComponent<eng::Animator>(); }
    // True only when the given stretch shows and the other two are hidden. For example, trailAt(0,
    // 1) fails if stretch 0 is still on after the trail has moved to stretch 1.
    static bool trailAt(int level, int shownStretch) {
        for (int s = 0; s < 3; ++s)
            if (stretch(level, s)->activeSelf() != (s == shownStretch)) return false;
        return true;
    }
    static bool won() { return shown(gm().gameWinDailog); }
};

// Only the worn item of each root shows; a hat only when "HatNo" is stored at all, 0 included.
namespace {
// The outfit items stored (0: not written) and the hat, if one is stored.
struct StoredOutfit {
    const char* what;
    int shirt, pent, hair, shoe;
    // Optional because 0 is a real hat, so it cannot also mean that none is stored.
    std::optional<int> hat;
};
class TasksOutfit : public TasksTest, public testing::WithParamInterface<StoredOutfit> {};
}  // namespace

TEST_P(TasksOutfit, SheWearsTheStoredOutfitAndAHatOnlyWhenOneIsStored) {
    const StoredOutfit& c = GetParam();
    // A 0 is left unwritten, so the first two cases also check that a missing number falls back to
    // the first item.
    if (c.shirt) store().write(ProgressKeys::ShirtNo, c.shirt);
    if (c.pent) store().write(ProgressKeys::PentNo, c.pent);
    if (c.hair) store().write(ProgressKeys::HairNo, c.hair);
    if (c.shoe) store().write(ProgressKeys::ShoeNo, c.shoe);
    if (c.hat) store().write(ProgressKeys::HatNo, *c.hat);
    // Opened after the writes, because the outfit is put on while the level starts.
    open(2);
    // Collects every active child rather than the first, so an item left on beside the chosen one
    // fails the test.
    auto worn = [](const eng::Ref<eng::Object>& root) {
        std::vector<int> items;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->activeSelf()) items.push_back(i);
        return items;
    };
    EXPECT_EQ(worn(pc().Shirts), std::vector<int>{c.shirt});
    EXPECT_EQ(worn(pc().Pents), std::vector<int>{c.pent});
    EXPECT_EQ(worn(pc().Hair), std::vector<int>{c.hair});
    EXPECT_EQ(worn(pc().Shoes1), std::vector<int>{c.shoe});
    // Both shoe roots follow the single stored shoe number.
    EXPECT_EQ(worn(pc().Shoes2), std::vector<int>{c.shoe});
    // An empty list means bareheaded: without a stored hat not even hat 0 may show.
    EXPECT_EQ(worn(pc().Hats), c.hat ? std::vector<int>{*c.hat} : std::vector<int>{});
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksOutfit,
                         testing::Values(StoredOutfit{"fresh store", 0, 0, 0, 0, std::nullopt},
                                         StoredOutfit{"first hat", 0, 0, 0, 0, 0},
                                         StoredOutfit{"chosen items", 3, 1, 4, 2, 2}),
                         [](const auto& info) {
                             const StoredOutfit& c = info.param;
                             return testsupport::caseName(c.what);
                         });

namespace {
// A trigger tag, the button it shows, and whether it chooses the step or completes the level.
struct TagCase {
    const char* tag;
    // Null for a tag that shows no button. The button checks are then skipped.
    eng::Ref<eng::Object> GameManager::*button;
    bool choosesStep, completes;
};
class TasksTriggerTag : public TasksTest, public testing::WithParamInterface<TagCase> {};
}  // namespace

TEST_P(TasksTriggerTag, ShowsItsButtonAndChoosesTheStep) {
    const TagCase& c = GetParam();
    open(2);
    // Entered and left first, so that CollInfo holds a known step. A tag that chooses no step must
    // leave this one in place.
    eng::Object& earlier = target(2, "Action", "earlier");
    enter(earlier);
    exit(earlier);
    eng::Object& step = target(1, c.tag, "step");
    enter(step);
    if (c.button) {
        EXPECT_TRUE(shown(gm().*c.button));
    }
    EXPECT_EQ(pc().CollInfo.get(), c.choosesStep ? &step : &earlier);
    EXPECT_EQ(won(), c.completes);
    // Compared as a std::string, because two plain char pointers would compare addresses, not
    // letters.
    if (c.tag == std::string("ActionContinue")) {
        EXPECT_TRUE(shown(gm().Baloon2));
        EXPECT_EQ(gm().Baloon2->child(0)->getComponent<eng::Text>()->text(), "Press and Hold");
    }
    exit(step);
    if (c.button) {
        EXPECT_FALSE(shown(gm().*c.button));
    }
    // Checked for every tag, although only the hold trigger shows this balloon.
    EXPECT_FALSE(shown(gm().Baloon2));
    // Leaving hides the button but does not clear the chosen step.
    EXPECT_EQ(pc().CollInfo.get(), c.choosesStep ? &step : &earlier);
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksTriggerTag,
                         testing::Values(TagCase{"Action", &GameManager::ActionBtn, true, false},
                                         TagCase{"EnterPoint", &GameManager::DriveBtn, true, false},
                                         TagCase{"ActionContinue", &GameManager::ActionContinueBtn, true, false},
                                         TagCase{"EndPoint", nullptr, false, true},
                                         TagCase{"Untagged", nullptr, false, false}),
                         [](const auto& info) {
                             const TagCase& c = info.param;
                             return std::string(c.tag);
                         });

// Leaving an "Action" trigger keeps the newer step; leaving a drive or hold trigger takes it back.
namespace {
// The tag of the trigger entered first, and whether its step is the one kept after the other is left.
struct OverlapCase {
    const char* firstTag;
    // True when leaving the first trigger makes its step current again, although she still stands
    // in the second.
    bool firstAfterExit;
};
class TasksLeavingAnOverlap : public TasksTest, public testing::WithParamInterface<OverlapCase> {};
}  // namespace

TEST_P(TasksLeavingAnOverlap, LeavingAnOverlappedTriggerKeepsOrRetakesTheStepByItsTag) {
    const OverlapCase& c = GetParam();
    open(4);
    eng::Object& first = target(1, c.firstTag, "first");
    eng::Object& second = target(2, "Action", "second");
    // She enters the first trigger, then the second, and leaves the first while still inside the
    // second. After both entries the second step is current, so the exit alone decides the result.
    enter(first);
    enter(second);
    exit(first);
    EXPECT_EQ(pc().CollInfo.get(), c.firstAfterExit ? &first : &second);
    // Leaving any "Action" trigger hides the button, even inside another one.
    EXPECT_EQ(shown(gm().ActionBtn), c.firstTag != std::string("Action"));
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksLeavingAnOverlap,
                         testing::Values(OverlapCase{"Action", false}, OverlapCase{"EnterPoint", true},
                                         OverlapCase{"ActionContinue", true}),
                         [](const auto& info) {
                             const OverlapCase& c = info.param;
                             return std::string(c.firstTag);
                         });

namespace {
// A pick-up, the item she then carries, the hint shown and the activity number.
struct PickUp {
    const char* name;
    // The member of PlayerConditioner that must show once the item is picked up.
    eng::Ref<eng::Object> PlayerConditioner::*item;
    const char* hint;
    int activityNo;
};
class TasksPickUp : public TasksTest, public testing::WithParamInterface<PickUp> {};
}  // namespace

TEST_P(TasksPickUp, PointsAtTheDropAndMovesTheTrailOn) {
    const PickUp& c = GetParam();
    open(0);
    eng::Object& pickup = target(1, "Action", c.name);
    // Stores the pick-up as the current step, which the button call on the next line acts on.
    enter(pickup);
    gm().ActionBtnFun();
    EXPECT_TRUE(shown(pc().*c.item));
    EXPECT_TRUE(anim().getBool("Activity"));
    EXPECT_EQ(anim().getInteger("ActivityNo"), c.activityNo);
    // The arrow moves from the pick-up at child 1 to the drop at child 2, which is also switched
    // on so that she can enter it.
    EXPECT_EQ(arrowTarget(), &levelChild(0, 2));
    EXPECT_TRUE(levelChild(0, 2).activeSelf());
    EXPECT_EQ(hintText(), c.hint);
    EXPECT_FALSE(pickup.child(0)->activeSelf()) << "the item leaves its place";
    EXPECT_FALSE(pickup.activeSelf());
    // The first stretch led to the pick-up. Taking the item hides it and shows the second.
    EXPECT_TRUE(trailAt(0, 1));
    EXPECT_FALSE(shown(gm().ActionBtn));
    // The manager's guide target has to agree with the arrow above.
    EXPECT_EQ(gm().guideTarget(), &levelChild(0, 2));
}
INSTANTIATE_TEST_SUITE_P(
    TasksTest, TasksPickUp,
    testing::Values(PickUp{"baby", &PlayerConditioner::BabyChild, "Now take your baby Girl to the baby Cot", 0},
                    PickUp{"Pickable", &PlayerConditioner::Bag, "Now take this bag and give it to your son", 2}),
    [](const auto& info) {
        const PickUp& c = info.param;
        return std::string(c.name);
    });

namespace {
// A drop point, the item carried to it, and whether the item is destroyed there.
struct Drop {
    const char* name;
    eng::Ref<eng::Object> PlayerConditioner::*carried;
    // Tells whether the carried object is removed for good or only hidden. The baby is only
    // hidden.
    bool destroyed;
};
class TasksDrop : public TasksTest, public testing::WithParamInterface<Drop> {};
}  // namespace

TEST_P(TasksDrop, CompletesTheLevelTwoSecondsLaterAndCannotBeRepeated) {
    const Drop& c = GetParam();
    open(3);
    (pc().*c.carried)->setActive(true);
    // She is put into the carrying state by hand instead of playing the pick-up, so that the drop
    // has a pose to end.
    anim().setBool("Activity", true);
    eng::Object& drop = target(2, "Action", c.name);
    enter(drop);
    gm().ActionBtnFun();
    step();
    // The Ref turns false once its object is destroyed, which tells a destroyed item from one that
    // is just hidden.
    EXPECT_EQ(static_cast<bool>(pc().*c.carried), !c.destroyed);
    EXPECT_FALSE(shown(pc().*c.carried));
    EXPECT_FALSE(drop.child(1)->activeSelf()) << "the marker goes";
    EXPECT_TRUE(drop.child(0)->activeSelf()) << "the item is at its place";
    EXPECT_FALSE(anim().getBool("Activity"));
    // With its collider off the drop point cannot be entered again, so it cannot start a second
    // completion.
    EXPECT_FALSE(collider(drop).enabled());
    EXPECT_TRUE(trailAt(3, 1));
    EXPECT_FALSE(shown(gm().ActionBtn));
    // The completion is due 2 seconds after the press. 1.8 seconds stay short of it and another
    // 0.3 go past it.
    run(1.8);
    EXPECT_FALSE(won());
    run(0.3);
    EXPECT_TRUE(won());
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksDrop,
                         testing::Values(Drop{"dropPointBaby", &PlayerConditioner::BabyChild, false},
                                         Drop{"dropPointBreakFast", &PlayerConditioner::BreakFastPlate, true},
                                         Drop{"dropPointBag", &PlayerConditioner::Bag, true}),
                         [](const auto& info) {
                             const Drop& c = info.param;
                             return std::string(c.name);
                         });

// Both shelves carry the same step name, so the hint, bag and arrow have to move on with each
// press rather than follow from the name.
TEST_F(TasksTest, TwoShoppingPressesFillTheBagsAndSendHerBackToTheCar) {
    open(5);
    eng::Object& shelf = target(1, "Action", "ObjectCount");
    enter(shelf);
    gm().ActionBtnFun();
    EXPECT_EQ(hintText(), "Now Buy some cookies");
    EXPECT_TRUE(shown(pc().ShopingBags->child(0)));
    // The first press may fill only one bag. The second bag belongs to the second press.
    EXPECT_FALSE(shown(pc().ShopingBags->child(1)));
    EXPECT_EQ(arrowTarget(), &levelChild(5, 2));
    EXPECT_TRUE(levelChild(5, 2).activeSelf());
    EXPECT_FALSE(shelf.activeSelf());
    EXPECT_TRUE(trailAt(5, 1));

    eng::Object& cookies = target(2, "Action", "ObjectCount");
    enter(cookies);
    gm().ActionBtnFun();
    EXPECT_EQ(hintText(), "Now Return Back to your Car");
    EXPECT_TRUE(shown(pc().ShopingBags->child(1)));
    EXPECT_EQ(arrowTarget(), &levelChild(5, 3));
    EXPECT_TRUE(levelChild(5, 3).activeSelf());
    EXPECT_FALSE(cookies.activeSelf());
    // The second purchase moves the trail to its third and last stretch, the way back to the car.
    EXPECT_TRUE(trailAt(5, 2));
    // Buying everything does not end the level: she still has to get back to the car.
    EXPECT_FALSE(won());
}

namespace {
class TasksReachLevel : public TasksTest, public testing::WithParamInterface<int> {};
}  // namespace

TEST_P(TasksReachLevel, ReachingThePlaceTurnsHerAndOffersTheHoldWithTheGuitarInLevelSeven) {
    const int level = GetParam();
    open(level);
    eng::Object& place = target(1, "Action", "ReachPoint");
    // Given a yaw of 90 degrees so that her turn can be seen. She has to take over the direction
    // of the place.
    place.transform().setEulerAngles({0, 90, 0});
    enter(place);
    gm().ActionBtnFun();
    EXPECT_TRUE(shown(gm().ActionContinueBtn));
    // The same press that ends the walk also offers the hold, so the prompt changes without
    // another trigger being entered.
    EXPECT_EQ(gm().prompt(), GameManager::Prompt::Hold);
    EXPECT_FALSE(shown(gm().PlayerCam));
    // The first control is the walk button. It goes off here while the second stays on, unlike in
    // the car, where both are off.
    EXPECT_FALSE(gm().PlayerControls[0]->enabled());
    EXPECT_TRUE(gm().PlayerControls[1]->enabled());
    EXPECT_NEAR(gm().player->transform().eulerAngles().y, 90, 0.01);
    EXPECT_TRUE(levelChild(level, 2).activeSelf());
    EXPECT_EQ(shown(pc().Guitar), level == 7);
    // In level seven she sits down on the stool in front of the place to play.
    EXPECT_EQ(gm().player->getComponent<eng::Animator>()->getBool("Sitting"), level == 7);
    // Only level 7 seats her. The expected spot is half a unit along the place's own forward axis,
    // so it turns with the yaw set above.
    if (level == 7) {
        EXPECT_LT(glm::distance(gm().player->transform().position(), place.transform().transformPoint({0, 0, 0.5f})),
                  1e-4f);
    }
    EXPECT_FALSE(place.activeSelf());
    EXPECT_TRUE(trailAt(level, 1));
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksReachLevel, testing::Values(7, 8),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// "Sofa" is a step name the manager has no entry for. The press must then leave the trigger, trail
// and arrow as they were, or she would lose her current task.
TEST_F(TasksTest, AButtonForAStepWithoutARowOnlyHidesItself) {
    open(2);
    eng::Object& other = target(1, "Action", "Sofa");
    enter(other);
    gm().ActionBtnFun();
    EXPECT_FALSE(shown(gm().ActionBtn));
    EXPECT_TRUE(other.activeSelf());
    EXPECT_TRUE(trailAt(2, 0));
    EXPECT_EQ(arrowTarget(), &levelChild(2, 1));
}

TEST_F(TasksTest, TheDriveButtonPutsHerInTheCarAndPointsItsArrowAtTheParkingPlace) {
    open(4);
    // Both the tag and the name matter: the tag shows the button, and the name is what allows the
    // driving to start.
    eng::Object& door = target(1, "EnterPoint", "EnterPoint");
    enter(door);
    EXPECT_EQ(gm().prompt(), GameManager::Prompt::Drive);
    gm().DriveBtnFun();
    EXPECT_TRUE(shown(gm().CarCam));
    EXPECT_FALSE(shown(gm().PlayerCam));
    // She is switched off while driving, so both of her controls go off too and the car's controls
    // take their place.
    EXPECT_FALSE(gm().player->activeSelf());
    EXPECT_FALSE(gm().PlayerControls[0]->enabled());
    EXPECT_FALSE(gm().PlayerControls[1]->enabled());
    EXPECT_TRUE(shown(gm().CarControls));
    // The camera has to follow the car made for this level, so the two objects are compared by
    // address.
    EXPECT_EQ(gm().CarCam->getComponent<eng::CarCamera>()->target(), gm().CarClone.get());
    EXPECT_FALSE(shown(gm().DriveBtn));
    EXPECT_TRUE(trailAt(4, 1));
    EXPECT_TRUE(gm().driving());
    // While she drives, the guide points at child 2, the parking place.
    EXPECT_EQ(gm().guideTarget(), &levelChild(4, 2));
}

namespace {
// A level and a trigger where driving must not start: no car, or not an enter point.
struct DriveCase {
    // Each case breaks one condition and keeps the other: level 4 has a car but the step is named
    // "Door", while level 2 has the right name but no car.
    int level;
    const char* name;
};
class TasksDriveButton : public TasksTest, public testing::WithParamInterface<DriveCase> {};
}  // namespace

TEST_P(TasksDriveButton, NeedsAnEnterPointAndACar) {
    const DriveCase& c = GetParam();
    open(c.level);
    // The tag is "EnterPoint" in both cases, so the refusal comes from the name or the missing
    // car, not from the trigger.
    enter(target(1, "EnterPoint", c.name));
    gm().DriveBtnFun();
    EXPECT_TRUE(gm().player->activeSelf());
    EXPECT_FALSE(shown(gm().CarControls));
    // The trail still shows its first stretch, so a refused press does not count as a finished
    // step.
    EXPECT_TRUE(trailAt(c.level, 0));
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksDriveButton, testing::Values(DriveCase{4, "Door"}, DriveCase{2, "EnterPoint"}),
                         [](const auto& info) {
                             const DriveCase& c = info.param;
                             return std::string(c.name);
                         });

namespace {
// A chore held to the end, the activity number, the item and hint it gives, and whether it completes the level.
struct Chore {
    int level;
    const char* name;
    // -1 for a chore without an activity of its own. The animator checks are then skipped.
    int activityNo;
    // Null when the chore gives nothing to carry. The hint is not read in that case.
    eng::Ref<eng::Object> PlayerConditioner::*item;
    const char* hint;
    // Kept apart from the item, because a chore can give nothing and still leave the level open,
    // as in level 8.
    bool completes;
};
class TasksPressAndHold : public TasksTest, public testing::WithParamInterface<Chore> {};
}  // namespace

TEST_P(TasksPressAndHold, FillsOnlyWhileHeldAndFinishesItsChore) {
    const Chore& c = GetParam();
    open(c.level);
    eng::Object& chore = target(1, "ActionContinue", c.name);
    enter(chore);
    gm().ActionContinueFun();
    EXPECT_TRUE(shown(gm().ActionFill));
    if (c.activityNo >= 0) {
        EXPECT_EQ(anim().getInteger("ActivityNo"), c.activityNo);
        EXPECT_TRUE(anim().getBool("Activity"));
    }
    run(3);
    // The bar fills by 0.15 a second, so 3 seconds give 0.45 and a full hold takes about 6.7
    // seconds.
    EXPECT_NEAR(gm().ActionFill->fillAmount(), 0.45, 0.01);
    gm().ActionContinueCancleFun();
    EXPECT_EQ(gm().ActionFill->fillAmount(), 0);
    EXPECT_FALSE(shown(gm().ActionFill));
    EXPECT_FALSE(anim().getBool("Activity"));
    // A second without holding shows that the filling has really stopped, not just that the bar
    // was emptied once.
    run(1);
    EXPECT_EQ(gm().ActionFill->fillAmount(), 0) << "nothing fills while released";

    gm().ActionContinueFun();
    // 6.5 * 0.15 is 0.975, just short of full. Had the first hold's 0.45 been kept, the bar would
    // have been full after less than 4 seconds and the next two checks would fail.
    run(6.5);
    EXPECT_FALSE(won());
    EXPECT_TRUE(gm().ActionFilling);
    // The hold now totals 6.8 seconds, which would be 1.02. The fill stops at exactly 1.
    run(0.3);
    EXPECT_FALSE(gm().ActionFilling);
    EXPECT_EQ(gm().ActionFill->fillAmount(), 1) << "a finished hold keeps its bar";
    EXPECT_FALSE(shown(gm().Baloon2));
    EXPECT_TRUE(trailAt(c.level, 1));
    EXPECT_EQ(won(), c.completes);
    // Only a chore that gives an item sends her on: its button, bar and trigger go and the arrow
    // moves to the place where the item is needed.
    if (c.item) {
        EXPECT_TRUE(shown(pc().*c.item));
        EXPECT_EQ(hintText(), c.hint);
        EXPECT_FALSE(shown(gm().ActionContinueBtn));
        EXPECT_FALSE(shown(gm().ActionFill));
        EXPECT_FALSE(chore.activeSelf());
        EXPECT_EQ(arrowTarget(), &levelChild(c.level, 2));
    }
}
INSTANTIATE_TEST_SUITE_P(TasksTest, TasksPressAndHold,
                         testing::Values(Chore{1, "CookPoint", 1, &PlayerConditioner::BreakFastPlate,
                                               "Now Take it and give to your son!", false},
                                         Chore{2, "CookPoint2", 1, &PlayerConditioner::Feeder,
                                               "Now Take the Feeder to you baby girl", false},
                                         Chore{9, "TaskPoint", 3, nullptr, nullptr, true},
                                         Chore{8, "TaskPoint2", 4, nullptr, nullptr, false},
                                         Chore{7, "ReachPoint", -1, nullptr, nullptr, true}),
                         [](const auto& info) {
                             const Chore& c = info.param;
                             return std::string(c.name);
                         });

// Opens car level 6 with a parking place and moves the car in and out of it. No trigger is entered
// by hand here: the car's position alone starts and stops the parking.
class ParkingTest : public TasksTest {
protected:
    void SetUp() override {
        TasksTest::SetUp();
        // Opened before target is called, which looks up its child in the current level.
        open(6, {.physics = true});
        spot = &target(2, "ParkPoint", "Parking");
        car = gm().CarClone.get();
        step();
    }
    // Moves the car in one jump, either onto the centre of the spot or 10 units to its side, clear
    // of the zone.
    void park(bool inside) {
        glm::vec3 p = spot->transform().position();
        car->transform().setPosition(inside ? p : p + glm::vec3(10, 0, 0));
    }
    eng::Object* spot = nullptr;
    // Owned by the engine and valid only while the level is open. Tests that use it directly check
    // it for null first.
    eng::Object* car = nullptr;
};

TEST_F(ParkingTest, LeavingTheZoneLosesTheProgressAndFourSecondsInsideCompleteOnce) {
    ASSERT_NE(car, nullptr);
    park(true);
    run(2);
    EXPECT_TRUE(shown(gm().ParkFill));
    // The bar takes 4 seconds to fill, so 2 seconds inside make half of it.
    EXPECT_NEAR(gm().ParkFill->fillAmount(), 0.5, 0.02);
    park(false);
    // A few frames for the car to be noticed as gone.
    step(3);
    EXPECT_FALSE(shown(gm().ParkFill));
    EXPECT_EQ(gm().ParkFill->fillAmount(), 0);
    park(true);
    // Had the first 2 seconds been kept, the level would be won by now. From zero, 3.9 seconds are
    // still too few and the next 0.2 pass the mark of 4.
    run(3.9);
    EXPECT_FALSE(won());
    run(0.2);
    EXPECT_TRUE(won());
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    // The panel is hidden by hand while the car stays on the spot with a full bar, the state in
    // which a repeated completion would pay again.
    gm().gameWinDailog->setActive(false);
    run(2);
    EXPECT_EQ(store().read(ProgressKeys::Points), 400) << "a full bar does not complete again";
}

TEST_F(ParkingTest, TheClosingActionPlaysFirstAndCompletesInsteadOfTheParking) {
    ASSERT_NE(car, nullptr);
    bool undecided = false;
    // The action runs when the bar is full. It notes whether the level was still open at that
    // moment and then completes it itself through EndFunction.
    car->getComponent<CarConditioner>()->parked.push_back([&] {
        undecided = gm().inPlay();
        gm().player->getComponent<Move>()->EndFunction();
    });
    park(true);
    run(4.1);
    EXPECT_TRUE(undecided) << "the closing action plays while the level is still undecided";
    EXPECT_TRUE(won());
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    // The points cannot show a second completion, because a repeated one pays nothing. An
    // "ignored" line in the log would give it away.
    for (const std::string& line : logLines("info"))
        EXPECT_EQ(line.find("ignored"), std::string::npos) << "completed once, not twice: " << line;
}

TEST_F(ParkingTest, TimeStoodStillFillsNothing) {
    park(true);
    run(1);
    float before = gm().ParkFill->fillAmount();
    gm().Pause();
    // The 5 seconds are more than the 3 the bar still needs, so one filling in real time would be
    // full by now. The value must be exactly the one read before the pause.
    run(5);
    EXPECT_EQ(gm().ParkFill->fillAmount(), before);
}
