#include "Episode1Fixture.h"

#include <algorithm>

using namespace ep1_test;

// One attempt at a level has one outcome, and leaving a level stops everything it had running.
class OutcomeTest : public Episode1Test {
protected:
    eng::Object& target(int child, const std::string& tag, const std::string& name) {
        eng::Object& o = levelChild(gm().currentLevel, child);
        o.setTag(tag);
        o.setName(name);
        o.setActive(true);
        return o;
    }
    void enter(eng::Object& o) { pc().onTriggerEnter(*o.getComponent<eng::BoxCollider>()); }

    // Carries the baby onto her drop point: the level completes two seconds later.
    void dropTheBaby() {
        pc().BabyChild->setActive(true);
        enter(target(2, "Action", "dropPointBaby"));
        gm().ActionBtnFun();
    }
    // Runs the countdown until `left` seconds remain.
    void playUntil(int left) {
        gm().Task_Ok_Press();
        while (gm().secondsLeft() > left) step();
    }
    // The outcome screens sent: the ones ending in " Completed", " Failed" or " Skipped".
    std::vector<std::string> outcomes() {
        std::vector<std::string> out;
        for (const std::string& s : screens())
            if (s.ends_with(" Completed") || s.ends_with(" Failed") || s.ends_with(" Skipped")) out.push_back(s);
        return out;
    }
};

TEST_F(OutcomeTest, TheFirstOutcomeOfAnAttemptWinsAndTheOthersAreIgnored) {
    struct Case {
        const char* what;
        std::function<void()> play;
        std::string outcome;  // the one screen sent
        int points;           // "Points" after the play; 0 when nothing was earned
    };
    const std::vector<Case> cases = {
        {"a drop with 1 s left: the countdown ends first",
         [this] {
             playUntil(1);
             dropTheBaby();
             run(5);
         },
         "Lumadel Android Level 4 Failed", 0},
        {"a completion, then the countdown goes on under the next loader",
         [this] {
             playUntil(3);
             gm().LevelCompletefunction();
             run(1);
             gm().Next();
             run(2);
         },
         "Lumadel Android Level 4 Completed", 400},
        {"two completions",
         [this] {
             playUntil(100);
             gm().LevelCompletefunction();
             gm().LevelCompletefunction();
             run(1);
         },
         "Lumadel Android Level 4 Completed", 400},
        {"a skip after a completion",
         [this] {
             playUntil(100);
             gm().LevelCompletefunction();
             gm().SkipOpen();
             step();
         },
         "Lumadel Android Level 4 Completed", 400},
        {"a completion reported after a skip",
         [this] {
             playUntil(100);
             gm().SkipYes();
             gm().LevelCompletefunction();
         },
         "EP 1 Level  4 Skipped", 0},
        {"a pending drop, then Restart from the fail panel",
         [this] {
             playUntil(1);
             dropTheBaby();
             run(1.5);
             gm().Restart();
             run(2);
         },
         "Lumadel Android Level 4 Failed", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        open(3);
        clearRecords();
        c.play();
        EXPECT_EQ(outcomes(), (std::vector<std::string>{c.outcome}));
        EXPECT_EQ(store().read(ProgressKeys::Points), c.points);
        TearDown();
    }
}

TEST_F(OutcomeTest, HoldingAgainAfterTheHoldWinPaysNothingMore) {
    for (int level : {7, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SetUp();
        open(level);
        gm().Task_Ok_Press();
        enter(target(1, "ActionContinue", level == 7 ? "ReachPoint" : "TaskPoint"));
        gm().ActionContinueFun();
        run(7);
        ASSERT_TRUE(shown(gm().gameWinDailog));
        EXPECT_EQ(store().read(ProgressKeys::Points), 400);
        gm().Next();
        for (int tap = 0; tap < 20; ++tap) {
            gm().ActionContinueFun();
            step(3);
            gm().ActionContinueCancleFun();
            step(3);
        }
        EXPECT_EQ(store().read(ProgressKeys::Points), 400);
        EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"Game Play"})) << "the loader still loads";
        TearDown();
    }
}

// The loader counts real seconds: a win panel that stops time under it cannot hold it up.
TEST_F(OutcomeTest, TheLoaderLoadsWithTimeStoppedAndStopsTheLevelsPendingWork) {
    struct Case {
        const char* operation;
        const char* scene;
    };
    for (Case c : {Case{"Restart", "Game Play"}, {"Menu", "Main Menu"}, {"Next", "Game Play"}}) {
        SCOPED_TRACE(c.operation);
        SetUp();
        open(4);
        gm().Task_Ok_Press();
        gm().extratime();
        dropTheBaby();
        eng::CarController* car = gm().CarClone->getComponent<eng::CarController>();
        if (car) car->setAcceptInput(true);
        clearRecords();
        gm().call(c.operation);
        EXPECT_FALSE(gm().countdownRunning());
        EXPECT_FALSE(gm().isInvoking("LevelCompletefunction"));
        EXPECT_FALSE(gm().isInvoking("ads"));
        if (car) {
            EXPECT_FALSE(car->acceptsInput());
        }
        engine->setTimeScale(0);
        run(2.6);
        EXPECT_EQ(sceneLoads(), (std::vector<std::string>{c.scene}));
        EXPECT_TRUE(outcomes().empty());
        EXPECT_TRUE(adRequests().empty()) << "the extra-time video went with the level";
        TearDown();
    }
}

TEST_F(OutcomeTest, ALeftLevelTakesNoMoreStepsOrTriggers) {
    open(3);
    gm().Task_Ok_Press();
    gm().Restart();
    enter(target(1, "Action", "baby"));
    EXPECT_FALSE(shown(gm().ActionBtn));
    gm().ActionBtnFun();
    EXPECT_FALSE(shown(pc().BabyChild));
    enter(target(3, "EndPoint", "End"));
    EXPECT_EQ(gm().outcome(), GameManager::Outcome::None);
    gm().Pause();
    EXPECT_FALSE(shown(gm().pauseDailog));
}

TEST_F(OutcomeTest, AnOutOfRangeLevelPlaysLevelZeroAndStoresIt) {
    for (int stored : {-1, 10, 12}) {
        SCOPED_TRACE(stored);
        SetUp();
        open(stored);
        EXPECT_EQ(gm().currentLevel, 0);
        EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 0);
        gm().Next();
        EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 1);
        TearDown();
    }
}
