#include "Episode1Fixture.h"

using namespace ep1_test;

class TasksTest : public Episode1Test {
protected:
    // Names child `child` of the level as a step and makes it the current level's active trigger.
    eng::Object& target(int child, const std::string& tag, const std::string& name) {
        eng::Object& o = levelChild(gm().currentLevel, child);
        o.setTag(tag);
        o.setName(name);
        o.setActive(true);
        return o;
    }
    static eng::Collider& collider(eng::Object& o) { return *o.getComponent<eng::BoxCollider>(); }
    void enter(eng::Object& o) { pc().onTriggerEnter(collider(o)); }
    void exit(eng::Object& o) { pc().onTriggerExit(collider(o)); }
    static eng::Animator& anim() { return *gm().player->getComponent<eng::Animator>(); }
    static bool trailAt(int level, int shownStretch) {
        for (int s = 0; s < 3; ++s)
            if (stretch(level, s)->activeSelf() != (s == shownStretch)) return false;
        return true;
    }
    static bool won() { return shown(gm().gameWinDailog); }
};

// Only the worn item of each root shows; a hat only when "HatNo" is stored at all, 0 included.
TEST_F(TasksTest, SheWearsTheStoredOutfitAndAHatOnlyWhenOneIsStored) {
    struct Case {
        const char* what;
        int shirt, pent, hair, shoe;
        std::optional<int> hat;
    };
    for (Case c : {Case{"fresh store", 0, 0, 0, 0, std::nullopt},
                   {"first hat", 0, 0, 0, 0, 0},
                   {"chosen items", 3, 1, 4, 2, 2}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.shirt) store().write(ProgressKeys::ShirtNo, c.shirt);
        if (c.pent) store().write(ProgressKeys::PentNo, c.pent);
        if (c.hair) store().write(ProgressKeys::HairNo, c.hair);
        if (c.shoe) store().write(ProgressKeys::ShoeNo, c.shoe);
        if (c.hat) store().write(ProgressKeys::HatNo, *c.hat);
        open(2);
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
        EXPECT_EQ(worn(pc().Shoes2), std::vector<int>{c.shoe});
        EXPECT_EQ(worn(pc().Hats), c.hat ? std::vector<int>{*c.hat} : std::vector<int>{});
        TearDown();
    }
}

TEST_F(TasksTest, TriggerTagsShowTheirButtonAndChooseTheStep) {
    struct Case {
        const char* tag;
        eng::Ref<eng::Object> GameManager::*button;
        bool choosesStep, completes;
    };
    for (Case c : {Case{"Action", &GameManager::ActionBtn, true, false},
                   {"EnterPoint", &GameManager::DriveBtn, true, false},
                   {"ActionContinue", &GameManager::ActionContinueBtn, true, false},
                   {"EndPoint", nullptr, false, true},
                   {"Untagged", nullptr, false, false}}) {
        SCOPED_TRACE(c.tag);
        SetUp();
        open(2);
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
        if (c.tag == std::string("ActionContinue")) {
            EXPECT_TRUE(shown(gm().Baloon2));
            EXPECT_EQ(gm().Baloon2->child(0)->getComponent<eng::Text>()->text(), "Press and Hold");
        }
        exit(step);
        if (c.button) {
            EXPECT_FALSE(shown(gm().*c.button));
        }
        EXPECT_FALSE(shown(gm().Baloon2));
        EXPECT_EQ(pc().CollInfo.get(), c.choosesStep ? &step : &earlier);
        TearDown();
    }
}

// Leaving an "Action" trigger keeps the newer step; leaving a drive or hold trigger takes it back.
TEST_F(TasksTest, LeavingAnOverlappedTriggerKeepsOrRetakesTheStepByItsTag) {
    struct Case {
        const char* firstTag;
        bool firstAfterExit;
    };
    for (Case c : {Case{"Action", false}, {"EnterPoint", true}, {"ActionContinue", true}}) {
        SCOPED_TRACE(c.firstTag);
        SetUp();
        open(4);
        eng::Object& first = target(1, c.firstTag, "first");
        eng::Object& second = target(2, "Action", "second");
        enter(first);
        enter(second);
        exit(first);
        EXPECT_EQ(pc().CollInfo.get(), c.firstAfterExit ? &first : &second);
        // Leaving any "Action" trigger hides the button, even inside another one.
        EXPECT_EQ(shown(gm().ActionBtn), c.firstTag != std::string("Action"));
        TearDown();
    }
}

TEST_F(TasksTest, PickingUpTheBabyOrTheBagPointsAtTheDropAndMovesTheTrailOn) {
    struct Case {
        const char* name;
        eng::Ref<eng::Object> PlayerConditioner::*item;
        const char* hint;
        int activityNo;
    };
    for (Case c : {Case{"baby", &PlayerConditioner::BabyChild, "Now take your baby Girl to the baby Cot", 0},
                   {"Pickable", &PlayerConditioner::Bag, "Now take this bag and give it to your son", 2}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        open(0);
        eng::Object& pickup = target(1, "Action", c.name);
        enter(pickup);
        gm().ActionBtnFun();
        EXPECT_TRUE(shown(pc().*c.item));
        EXPECT_TRUE(anim().getBool("Activity"));
        EXPECT_EQ(anim().getInteger("ActivityNo"), c.activityNo);
        EXPECT_EQ(arrowTarget(), &levelChild(0, 2));
        EXPECT_TRUE(levelChild(0, 2).activeSelf());
        EXPECT_EQ(hintText(), c.hint);
        EXPECT_FALSE(pickup.child(0)->activeSelf()) << "the item leaves its place";
        EXPECT_FALSE(pickup.activeSelf());
        EXPECT_TRUE(trailAt(0, 1));
        EXPECT_FALSE(shown(gm().ActionBtn));
        EXPECT_EQ(gm().guideTarget(), &levelChild(0, 2));
        TearDown();
    }
}

TEST_F(TasksTest, DroppingCompletesTheLevelTwoSecondsLaterAndCannotBeRepeated) {
    struct Case {
        const char* name;
        eng::Ref<eng::Object> PlayerConditioner::*carried;
        bool destroyed;
    };
    for (Case c : {Case{"dropPointBaby", &PlayerConditioner::BabyChild, false},
                   {"dropPointBreakFast", &PlayerConditioner::BreakFastPlate, true},
                   {"dropPointBag", &PlayerConditioner::Bag, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        open(3);
        (pc().*c.carried)->setActive(true);
        anim().setBool("Activity", true);
        eng::Object& drop = target(2, "Action", c.name);
        enter(drop);
        gm().ActionBtnFun();
        step();
        EXPECT_EQ(static_cast<bool>(pc().*c.carried), !c.destroyed);
        EXPECT_FALSE(shown(pc().*c.carried));
        EXPECT_FALSE(drop.child(1)->activeSelf()) << "the marker goes";
        EXPECT_TRUE(drop.child(0)->activeSelf()) << "the item is at its place";
        EXPECT_FALSE(anim().getBool("Activity"));
        EXPECT_FALSE(collider(drop).enabled());
        EXPECT_TRUE(trailAt(3, 1));
        EXPECT_FALSE(shown(gm().ActionBtn));
        run(1.8);
        EXPECT_FALSE(won());
        run(0.3);
        EXPECT_TRUE(won());
        EXPECT_EQ(store().read(ProgressKeys::Points), 400);
        TearDown();
    }
}

TEST_F(TasksTest, TwoShoppingPressesFillTheBagsAndSendHerBackToTheCar) {
    open(5);
    eng::Object& shelf = target(1, "Action", "ObjectCount");
    enter(shelf);
    gm().ActionBtnFun();
    EXPECT_EQ(hintText(), "Now Buy some cookies");
    EXPECT_TRUE(shown(pc().ShopingBags->child(0)));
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
    EXPECT_TRUE(trailAt(5, 2));
    EXPECT_FALSE(won());
}

TEST_F(TasksTest, ReachingThePlaceTurnsHerAndOffersTheHoldWithTheGuitarInLevelSeven) {
    for (int level : {7, 8}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SetUp();
        open(level);
        eng::Object& place = target(1, "Action", "ReachPoint");
        place.transform().setEulerAngles({0, 90, 0});
        enter(place);
        gm().ActionBtnFun();
        EXPECT_TRUE(shown(gm().ActionContinueBtn));
        EXPECT_EQ(gm().prompt(), GameManager::Prompt::Hold);
        EXPECT_FALSE(shown(gm().PlayerCam));
        EXPECT_FALSE(gm().PlayerControls[0]->enabled());
        EXPECT_TRUE(gm().PlayerControls[1]->enabled());
        EXPECT_NEAR(gm().player->transform().eulerAngles().y, 90, 0.01);
        EXPECT_TRUE(levelChild(level, 2).activeSelf());
        EXPECT_EQ(shown(pc().Guitar), level == 7);
        EXPECT_FALSE(place.activeSelf());
        EXPECT_TRUE(trailAt(level, 1));
        TearDown();
    }
}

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
    eng::Object& door = target(1, "EnterPoint", "EnterPoint");
    enter(door);
    EXPECT_EQ(gm().prompt(), GameManager::Prompt::Drive);
    gm().DriveBtnFun();
    EXPECT_TRUE(shown(gm().CarCam));
    EXPECT_FALSE(shown(gm().PlayerCam));
    EXPECT_FALSE(gm().player->activeSelf());
    EXPECT_FALSE(gm().PlayerControls[0]->enabled());
    EXPECT_FALSE(gm().PlayerControls[1]->enabled());
    EXPECT_TRUE(shown(gm().CarControls));
    EXPECT_EQ(gm().CarCam->getComponent<eng::CarCamera>()->target(), gm().CarClone.get());
    EXPECT_FALSE(shown(gm().DriveBtn));
    EXPECT_TRUE(trailAt(4, 1));
    EXPECT_TRUE(gm().driving());
    EXPECT_EQ(gm().guideTarget(), &levelChild(4, 2));
}

TEST_F(TasksTest, TheDriveButtonNeedsAnEnterPointAndACar) {
    struct Case {
        int level;
        const char* name;
    };
    for (Case c : {Case{4, "Door"}, {2, "EnterPoint"}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        open(c.level);
        enter(target(1, "EnterPoint", c.name));
        gm().DriveBtnFun();
        EXPECT_TRUE(gm().player->activeSelf());
        EXPECT_FALSE(shown(gm().CarControls));
        EXPECT_TRUE(trailAt(c.level, 0));
        TearDown();
    }
}

TEST_F(TasksTest, PressAndHoldFillsOnlyWhileHeldAndFinishesItsChore) {
    struct Case {
        int level;
        const char* name;
        int activityNo;
        eng::Ref<eng::Object> PlayerConditioner::*item;
        const char* hint;
        bool completes;
    };
    for (Case c : {Case{1, "CookPoint", 1, &PlayerConditioner::BreakFastPlate, "Now Take it and give to your son!", false},
                   {2, "CookPoint2", 1, &PlayerConditioner::Feeder, "Now Take the Feeder to you baby girl", false},
                   {9, "TaskPoint", 3, nullptr, nullptr, true},
                   {8, "TaskPoint2", 4, nullptr, nullptr, false},
                   {7, "ReachPoint", -1, nullptr, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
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
        EXPECT_NEAR(gm().ActionFill->fillAmount(), 0.45, 0.01);
        gm().ActionContinueCancleFun();
        EXPECT_EQ(gm().ActionFill->fillAmount(), 0);
        EXPECT_FALSE(shown(gm().ActionFill));
        EXPECT_FALSE(anim().getBool("Activity"));
        run(1);
        EXPECT_EQ(gm().ActionFill->fillAmount(), 0) << "nothing fills while released";

        gm().ActionContinueFun();
        run(6.5);
        EXPECT_FALSE(won());
        EXPECT_TRUE(gm().ActionFilling);
        run(0.3);
        EXPECT_FALSE(gm().ActionFilling);
        EXPECT_EQ(gm().ActionFill->fillAmount(), 1) << "a finished hold keeps its bar";
        EXPECT_FALSE(shown(gm().Baloon2));
        EXPECT_TRUE(trailAt(c.level, 1));
        EXPECT_EQ(won(), c.completes);
        if (c.item) {
            EXPECT_TRUE(shown(pc().*c.item));
            EXPECT_EQ(hintText(), c.hint);
            EXPECT_FALSE(shown(gm().ActionContinueBtn));
            EXPECT_FALSE(shown(gm().ActionFill));
            EXPECT_FALSE(chore.activeSelf());
            EXPECT_EQ(arrowTarget(), &levelChild(c.level, 2));
        }
        TearDown();
    }
}

class ParkingTest : public TasksTest {
protected:
    void SetUp() override {
        TasksTest::SetUp();
        open(6, {.physics = true});
        spot = &target(2, "ParkPoint", "Parking");
        car = gm().CarClone.get();
        step();
    }
    void park(bool inside) {
        glm::vec3 p = spot->transform().position();
        car->transform().setPosition(inside ? p : p + glm::vec3(10, 0, 0));
    }
    eng::Object* spot = nullptr;
    eng::Object* car = nullptr;
};

TEST_F(ParkingTest, LeavingTheZoneLosesTheProgressAndFourSecondsInsideCompleteOnce) {
    ASSERT_NE(car, nullptr);
    park(true);
    run(2);
    EXPECT_TRUE(shown(gm().ParkFill));
    EXPECT_NEAR(gm().ParkFill->fillAmount(), 0.5, 0.02);
    park(false);
    step(3);
    EXPECT_FALSE(shown(gm().ParkFill));
    EXPECT_EQ(gm().ParkFill->fillAmount(), 0);
    park(true);
    run(3.9);
    EXPECT_FALSE(won());
    run(0.2);
    EXPECT_TRUE(won());
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    gm().gameWinDailog->setActive(false);
    run(2);
    EXPECT_EQ(store().read(ProgressKeys::Points), 400) << "a full bar does not complete again";
}

TEST_F(ParkingTest, TimeStoodStillFillsNothing) {
    park(true);
    run(1);
    float before = gm().ParkFill->fillAmount();
    gm().Pause();
    run(5);
    EXPECT_EQ(gm().ParkFill->fillAmount(), before);
}
