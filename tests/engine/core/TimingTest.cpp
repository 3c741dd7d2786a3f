#include "Recorder.h"

#include "engine/core/Trace.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using eng::Engine;

namespace {
int countOf(const Journal& j, const std::string& line) {
    return static_cast<int>(std::count(j.lines.begin(), j.lines.end(), line));
}
}  // namespace

TEST(Time, FirstFrameHasNoDeltaThenFramesAddUpUnderTheScale) {
    testsupport::TestEngine e;
    e.step(1.0 / 60);
    EXPECT_EQ(e.time().time, 0);
    stepFrames(e, 60);
    EXPECT_NEAR(e.time().time, 1.0, 1e-9);
    e.setTimeScale(0.5);
    stepFrames(e, 60);
    EXPECT_NEAR(e.time().time, 1.5, 1e-9);
    EXPECT_NEAR(e.time().unscaledTime, 2.0, 1e-9);
    e.step(5.0);  // a stall is capped at a third of a second
    EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0 / 3.0, 1e-9);
}

TEST(Time, TimeScaleChangesAreTracedAndNegativeIsRefused) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    e.setTimeScale(0);
    e.setTimeScale(0);
    e.setTimeScale(-2);
    EXPECT_EQ(e.time().timeScale, 0);
    auto events = e.trace.capturedOfType("time_scale");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["value"], 0.0);
    EXPECT_EQ(e.trace.capturedOfType("log").size(), 1u);
}

TEST(Time, PhysicsStepsFollowAccumulatedGameTime) {
    testsupport::TestEngine e;
    struct Stepper : eng::Behaviour {
        int steps = 0;
        void onPhysicsStep() override { ++steps; }
    };
    auto* s = e.createObject("p")->addComponent<Stepper>();
    stepFrames(e, 61);  // one second of game time
    EXPECT_EQ(s->steps, 50);
    e.setTimeScale(0);
    stepFrames(e, 60);
    EXPECT_EQ(s->steps, 50);
    e.setTimeScale(0.001);
    stepFrames(e, 600);  // 0.01 game seconds: not yet a whole step
    EXPECT_EQ(s->steps, 50);
}

struct DelayedCase {
    double scale;
    int frames;
    bool fired;
};

class DelayedCallUnderScale : public testing::TestWithParam<DelayedCase> {};

TEST_P(DelayedCallUnderScale, CountsGameTime) {
    const auto c = GetParam();
    testsupport::TestEngine e;
    Journal j;
    auto* r = e.createObject("a")->addComponent<Recorder>(j, "a");
    e.step(1.0 / 60);
    e.setTimeScale(c.scale);
    r->invoke("ping", 1.0f);
    EXPECT_TRUE(r->isInvoking("ping"));
    stepFrames(e, c.frames);
    EXPECT_EQ(countOf(j, "a:ping"), c.fired ? 1 : 0);
    EXPECT_EQ(r->isInvoking("ping"), !c.fired);
}

INSTANTIATE_TEST_SUITE_P(Scales, DelayedCallUnderScale,
                         testing::Values(DelayedCase{1, 59, false}, DelayedCase{1, 60, true},
                                         DelayedCase{0, 10000, false}, DelayedCase{0.001, 10000, false},
                                         DelayedCase{0.5, 120, true}));

TEST(DelayedCall, RepeatingCancelAndDeathWithBehaviour) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    Journal j;
    auto* r = e.createObject("a")->addComponent<Recorder>(j, "a");
    e.step(1.0 / 60);
    r->invokeRepeating("ping", 0.5f, 0.25f);
    r->invoke("pingInt", 0.1f);  // wrong signature: refused when it comes due, with an error
    stepFrames(e, 60);           // fires at 0.5, 0.75, 1.0
    EXPECT_EQ(countOf(j, "a:ping"), 3);
    r->cancelInvoke("ping");
    EXPECT_FALSE(r->isInvoking("ping"));
    stepFrames(e, 60);
    EXPECT_EQ(countOf(j, "a:ping"), 3);

    r->invoke("ping", 1.0f);
    r->invoke("nope", 1.0f);  // unknown: error line, nothing scheduled
    EXPECT_FALSE(r->isInvoking("nope"));
    e.destroy(&r->object());
    stepFrames(e, 120);
    EXPECT_EQ(countOf(j, "a:ping"), 3);
}

TEST(DelayedCall, KeepsRunningWhileTheObjectIsInactive) {
    testsupport::TestEngine e;
    Journal j;
    auto* r = e.createObject("a")->addComponent<Recorder>(j, "a");
    r->invoke("ping", 0.5f);
    r->object().setActive(false);
    stepFrames(e, 40);
    EXPECT_EQ(countOf(j, "a:ping"), 1);
}

TEST(NamedOperations, UnknownNameOrWrongArgumentIsAnErrorNotACrash) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    Journal j;
    auto* r = e.createObject("a")->addComponent<Recorder>(j, "a");
    EXPECT_TRUE(r->call("pingInt", 7));
    EXPECT_FALSE(r->call("pingInt", std::string("7")));
    EXPECT_FALSE(r->call("ping", 3));
    EXPECT_FALSE(r->call("missing"));
    EXPECT_EQ(j.lines.back(), "a:ping 7");
    auto logs = e.trace.capturedOfType("log");
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[2]["level"], "error");
    EXPECT_NE(logs[2]["text"].get<std::string>().find("'missing'"), std::string::npos);
}

namespace {
// Notes the frame in which its delayed call and its routine's wait end.
struct FrameNoter : eng::Behaviour {
    long calledAt = -1, waitedAt = -1;
    void note() { calledAt = engine().time().frameCount; }
    eng::Routine waitThenNote(double seconds) {
        co_await eng::waitSeconds(seconds);
        waitedAt = engine().time().frameCount;
    }
    static void describe(eng::ClassInfo& c) { c.operations.add("note", &FrameNoter::note); }
};

struct DueCase {
    double seconds;  // as the caller gives it: a float widened, or a double
    long frames;     // the frame after scheduling in which it must end, at 1/60 s a frame
};
}  // namespace

class WaitEndsOnTime : public testing::TestWithParam<DueCase> {};

// Game time is a sum of 1/60 s frames and delays often come as floats (0.1f is 0.100000001): a wait
// ends in the first frame that reaches its due time, neither a frame late nor early.
TEST_P(WaitEndsOnTime, DelayedCallAndRoutineEndInTheFirstFrameThatReachesTheDueTime) {
    const DueCase c = GetParam();
    testsupport::TestEngine e;
    auto* n = e.createObject("n")->addComponent<FrameNoter>();
    stepFrames(e, 8);  // an uneven start time, as a sum of frames
    const long scheduled = e.time().frameCount;
    n->invoke("note", c.seconds);
    n->startRoutine(n->waitThenNote(c.seconds));
    stepFrames(e, int(c.frames) + 2);
    EXPECT_EQ(n->calledAt - scheduled, c.frames) << "delayed call of " << c.seconds << " s";
    EXPECT_EQ(n->waitedAt - scheduled, c.frames) << "routine wait of " << c.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Delays, WaitEndsOnTime,
                         testing::Values(DueCase{0.1f, 6}, DueCase{0.1, 6}, DueCase{0.05f, 3}, DueCase{0.7f, 42},
                                         DueCase{1.0 / 3, 20}, DueCase{2.2f, 132}, DueCase{0.11f, 7}, DueCase{0.0, 1},
                                         DueCase{90.1f, 5406}));
