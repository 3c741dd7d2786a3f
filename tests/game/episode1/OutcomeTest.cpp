/*
 * Plays attempts in which several endings compete, or in which the level is left while work is
 * still pending, and checks that just one result is recorded. The helpers set up a step, enter its
 * trigger by hand and run the countdown down to a chosen second. The tests then read the reported
 * screens, the stored points and the scene loads. Records are cleared after the setup where
 * needed, so that only the effects of the tested operation are counted.
 */
#include "Episode1Fixture.h"
#include "tests/support/CaseName.h"

#include <algorithm>

using namespace ep1_test;

// One attempt at a level has one outcome, and leaving a level stops everything it had running.
class OutcomeTest : public Episode1Test {
protected:
    // Only prepares the trigger. Nothing happens until enter is called with it, so a test can
    // prepare a step and enter it later.
    eng::Object& target(int child, const std::string& tag, const std::string& name) {
        eng::Object& o = levelChild(gm().currentLevel, child);
        o.setTag(tag);
        o.setName(name);
        o.setActive(true);
        return o;
    }
    // Calls the handler directly, so no physics is needed.
    void enter(eng::Object& o) { pc().onTriggerEnter(*o.getComponent<eng::BoxCollider>()); }

    // Carries the baby onto her drop point: the level completes two seconds later.
    void dropTheBaby() {
        pc().BabyChild->setActive(true);
        enter(target(2, "Action", "dropPointBaby"));
        gm().ActionBtnFun();
    }
    // Runs the countdown until `left` seconds remain.
    void playUntil(int left) {
        // The countdown starts only once the brief is confirmed. Without this call the loop below
        // would never end.
        gm().Task_Ok_Press();
        while (gm().secondsLeft() > left) step();
    }
    // The outcome screens sent: the ones ending in " Completed", " Failed" or " Skipped".
    std::vector<std::string> outcomes() {
        // Order and repeats are kept, so an outcome sent twice shows up as two entries.
        std::vector<std::string> out;
        for (const std::string& s : screens())
            if (s.ends_with(" Completed") || s.ends_with(" Failed") || s.ends_with(" Skipped")) out.push_back(s);
        return out;
    }
};

namespace {
// Declared early because FirstOutcome mentions it in a function type, while the class itself takes
// FirstOutcome as its parameter.
class OutcomeFirst;
// A play on level 4 that reports more than one outcome, and the one that counts.
struct FirstOutcome {
    const char* what;
    std::function<void(OutcomeFirst&)> play;
    std::string outcome;  // the one screen sent
    int points;           // "Points" after the play; 0 when nothing was earned
};
class OutcomeFirst : public OutcomeTest, public testing::WithParamInterface<FirstOutcome> {
public:
    // A static member rather than a free function, so that the lambdas in it may call the
    // fixture's protected helpers.
    static std::vector<FirstOutcome> cases();
};

std::vector<FirstOutcome> OutcomeFirst::cases() {
    return {
        {"a drop with 1 s left: the countdown ends first",
         [](OutcomeFirst& t) {
             // The drop completes 2 seconds later, but the countdown has only 1 left, so the
             // failure comes first. The 5 seconds that follow also pass the moment at which the
             // completion was due.
             t.playUntil(1);
             t.dropTheBaby();
             t.run(5);
         },
         "Lumadel Android Level 4 Failed", 0},
        {"a completion, then the countdown goes on under the next loader",
         [](OutcomeFirst& t) {
             // 1 second before Next and 2 after it use up the 3 that were left. A countdown still
             // running would report a failure by then.
             t.playUntil(3);
             t.gm().LevelCompletefunction();
             t.run(1);
             t.gm().Next();
             t.run(2);
         },
         "Lumadel Android Level 4 Completed", 400},
        {"two completions",
         [](OutcomeFirst& t) {
             // With 100 seconds left the countdown cannot end during the play, so only the two
             // calls compete.
             t.playUntil(100);
             t.gm().LevelCompletefunction();
             t.gm().LevelCompletefunction();
             t.run(1);
         },
         "Lumadel Android Level 4 Completed", 400},
        {"a skip after a completion",
         [](OutcomeFirst& t) {
             t.playUntil(100);
             t.gm().LevelCompletefunction();
             t.gm().SkipOpen();
             t.step();
         },
         "Lumadel Android Level 4 Completed", 400},
        {"a completion reported after a skip",
         [](OutcomeFirst& t) {
             // Skipping earns no points, and the completion that follows must not add its 400.
             t.playUntil(100);
             t.gm().SkipYes();
             t.gm().LevelCompletefunction();
         },
         "EP 1 Level  4 Skipped", 0},
        {"a pending drop, then Restart from the fail panel",
         [](OutcomeFirst& t) {
             t.playUntil(1);
             t.dropTheBaby();
             // Half a second after the failure and half a second before the drop would complete.
             // The 2 seconds after Restart carry the play past that moment.
             t.run(1.5);
             t.gm().Restart();
             t.run(2);
         },
         "Lumadel Android Level 4 Failed", 0},
    };
}
}  // namespace

TEST_P(OutcomeFirst, TheFirstOutcomeOfAnAttemptWinsAndTheOthersAreIgnored) {
    const FirstOutcome& c = GetParam();
    // Levels count from 0 here but from 1 in the screen names, so level 3 is reported as "Level
    // 4".
    open(3);
    // Drops what opening the level recorded.
    clearRecords();
    c.play(*this);
    EXPECT_EQ(outcomes(), (std::vector<std::string>{c.outcome}));
    EXPECT_EQ(store().read(ProgressKeys::Points), c.points);
}
INSTANTIATE_TEST_SUITE_P(OutcomeTest, OutcomeFirst, testing::ValuesIn(OutcomeFirst::cases()),
                         [](const auto& info) { return testsupport::caseName(info.param.what); });

namespace {
// A level that is won by holding the action button.
class OutcomeHold : public OutcomeTest, public testing::WithParamInterface<int> {};
}  // namespace

TEST_P(OutcomeHold, HoldingAgainAfterTheHoldWinPaysNothingMore) {
    const int level = GetParam();
    open(level);
    gm().Task_Ok_Press();
    // The step's name decides what the hold does, and each of the two levels has its own.
    enter(target(1, "ActionContinue", level == 7 ? "ReachPoint" : "TaskPoint"));
    gm().ActionContinueFun();
    run(7);
    ASSERT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    gm().Next();
    // Twenty taps of 3 frames held and 3 released fall while the loader is counting. None of them
    // may fill the bar, pay again or start another load.
    for (int tap = 0; tap < 20; ++tap) {
        gm().ActionContinueFun();
        step(3);
        gm().ActionContinueCancleFun();
        step(3);
    }
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"Game Play"})) << "the loader still loads";
}
INSTANTIATE_TEST_SUITE_P(OutcomeTest, OutcomeHold, testing::Values(7, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

namespace {
// An operation that leaves the level and the scene it loads.
struct LeaveCase {
    const char* operation;
    const char* scene;
};
class OutcomeLeave : public OutcomeTest, public testing::WithParamInterface<LeaveCase> {};
}  // namespace

// The loader counts real seconds: a win panel that stops time under it cannot hold it up.
TEST_P(OutcomeLeave, TheLoaderLoadsWithTimeStoppedAndStopsTheLevelsPendingWork) {
    const LeaveCase& c = GetParam();
    open(4);
    gm().Task_Ok_Press();
    // The extra time and the drop each leave a delayed call pending, "ads" and
    // "LevelCompletefunction". Leaving the level has to cancel both.
    gm().extratime();
    dropTheBaby();
    eng::CarController* car = gm().CarClone->getComponent<eng::CarController>();
    // The car may come without a controller, so its checks are made only when there is one.
    if (car) car->setAcceptInput(true);
    clearRecords();
    gm().call(c.operation);
    EXPECT_FALSE(gm().countdownRunning());
    EXPECT_FALSE(gm().isInvoking("LevelCompletefunction"));
    EXPECT_FALSE(gm().isInvoking("ads"));
    if (car) {
        EXPECT_FALSE(car->acceptsInput());
    }
    // Time is stopped only after the operation, with its loader already counting.
    engine->setTimeScale(0);
    // Long enough for the loader, and also longer than the 2 seconds after which the drop would
    // have completed.
    run(2.6);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{c.scene}));
    EXPECT_TRUE(outcomes().empty());
    EXPECT_TRUE(adRequests().empty()) << "the extra-time video went with the level";
}
INSTANTIATE_TEST_SUITE_P(OutcomeTest, OutcomeLeave,
                         testing::Values(LeaveCase{"Restart", "Game Play"}, LeaveCase{"Menu", "Main Menu"},
                                         LeaveCase{"Next", "Game Play"}),
                         [](const auto& info) { return std::string(info.param.operation); });

TEST_F(OutcomeTest, ALeftLevelTakesNoMoreStepsOrTriggers) {
    open(3);
    gm().Task_Ok_Press();
    gm().Restart();
    enter(target(1, "Action", "baby"));
    EXPECT_FALSE(shown(gm().ActionBtn));
    // Called directly although the button is hidden, to show that the action itself is refused
    // too.
    gm().ActionBtnFun();
    EXPECT_FALSE(shown(pc().BabyChild));
    // An end point normally completes the level on entry, so an outcome of None shows that the
    // trigger was ignored.
    enter(target(3, "EndPoint", "End"));
    EXPECT_EQ(gm().outcome(), GameManager::Outcome::None);
    gm().Pause();
    EXPECT_FALSE(shown(gm().pauseDailog));
}

namespace {
// A stored level outside the ten.
class OutcomeOutOfRange : public OutcomeTest, public testing::WithParamInterface<int> {};
}  // namespace

TEST_P(OutcomeOutOfRange, AnOutOfRangeLevelPlaysLevelZeroAndStoresIt) {
    const int stored = GetParam();
    open(stored);
    EXPECT_EQ(gm().currentLevel, 0);
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 0);
    gm().Next();
    // Next counts on from the corrected level 0, not from the stored number.
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 1);
}
INSTANTIATE_TEST_SUITE_P(OutcomeTest, OutcomeOutOfRange, testing::Values(-1, 10, 12), [](const auto& info) {
    const int stored = info.param;
    // A minus sign is not allowed in a test name, so it is written out as a word.
    return stored < 0 ? "StoredMinus" + std::to_string(-stored) : "Stored" + std::to_string(stored);
});
