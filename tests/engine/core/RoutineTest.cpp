/*
 * Checks how routines wait, produce values, nest and stop. Runner holds small coroutines that log
 * what they reach; a test starts one through startRoutine, which runs it at once to its first
 * suspension, then steps the engine and compares the log. The returned handle tells whether the
 * routine is running, done or stopped, even after its owner is gone.
 */
#include "Recorder.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using eng::Engine;
using eng::Routine;

namespace {
struct Runner : eng::Behaviour {
    std::vector<std::string> log;

    Routine countdown(int from) {
        for (int t = from; t > 0; --t) {
            co_await eng::waitSeconds(1);
            log.push_back(std::to_string(t - 1));
        }
    }
    Routine produce() {
        co_yield 1;
        co_yield 2;
        co_await eng::waitSeconds(0.5f);
        // A std::string rather than a literal, because parent reads it with any_cast, which needs
        // the exact type.
        co_yield std::string("last");
    }
    Routine parent() {
        std::any v = co_await produce();
        log.push_back("child gave " + std::any_cast<std::string>(v));
        std::any none = co_await immediate();
        log.push_back(none.has_value() ? "value" : "no value");
    }
    // Ends without yielding, so whoever awaits it gets an empty std::any.
    Routine immediate() { co_return; }
    // Taking the pointer by value keeps the operation alive in the coroutine while it is
    // suspended.
    Routine waitFor(std::shared_ptr<eng::AsyncOperation> op) {
        co_await op;
        log.push_back("op done");
    }
    Routine forever() {
        for (;;) {
            co_await eng::nextFrame();
            log.push_back("tick");
        }
    }
    Routine named() {
        log.push_back("named started");
        co_return;
    }
    static void describe(eng::ClassInfo& c) { c.operations.add("named", &Runner::named); }
};

struct ManualOp : eng::AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
};

Runner* makeRunner(Engine& e) {
    auto* r = e.createObject("runner")->addComponent<Runner>();
    // Gets the first frame, which has no game time, out of the way so that tests can count frames
    // exactly.
    e.step(1.0 / 60);
    return r;
}
}  // namespace

TEST(Routine, WaitsCountGameTimeUnderEveryScale) {
    for (double scale : {1.0, 0.001, 0.0}) {
        testsupport::TestEngine e;
        Runner* r = makeRunner(e);
        e.setTimeScale(scale);
        r->startRoutine(r->countdown(3));
        stepFrames(e, 200);
        // 200 frames are about 3.33 s: at scale 1 that covers three waits, at 0.001 it is about
        // 0.0033 s and at 0 nothing.
        size_t expected = scale == 1.0 ? 3u : 0u;
        EXPECT_EQ(r->log.size(), expected) << "scale " << scale;
    }
}

TEST(Routine, CountdownTicksOncePerGameSecond) {
    testsupport::TestEngine e;
    Runner* r = makeRunner(e);
    r->startRoutine(r->countdown(3));
    stepFrames(e, 59);
    EXPECT_TRUE(r->log.empty());
    stepFrames(e, 1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"2"}));
    // Two more waits fit exactly into 120 frames; a frame lost between them would leave "0"
    // unwritten.
    stepFrames(e, 120);
    EXPECT_EQ(r->log, (std::vector<std::string>{"2", "1", "0"}));
}

TEST(Routine, NestedRoutineHandsBackItsLastProducedValue) {
    testsupport::TestEngine e;
    Runner* r = makeRunner(e);
    auto h = r->startRoutine(r->parent());
    EXPECT_TRUE(h.running());
    stepFrames(e, 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"child gave last", "no value"}));
    EXPECT_TRUE(h.done());

    auto p = r->startRoutine(r->produce());
    // The first value is there before a step, since starting runs up to the first co_yield.
    EXPECT_EQ(std::any_cast<int>(p.lastValue()), 1);
    e.step(1.0 / 60);
    EXPECT_EQ(std::any_cast<int>(p.lastValue()), 2);
}

TEST(Routine, AwaitsAnAsyncOperation) {
    testsupport::TestEngine e;
    Runner* r = makeRunner(e);
    auto op = std::make_shared<ManualOp>();
    r->startRoutine(r->waitFor(op));
    stepFrames(e, 10);
    EXPECT_TRUE(r->log.empty());
    op->done = true;
    e.step(1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"op done"}));
}

TEST(Routine, StopsOnDeactivationDestructionAndStopAll) {
    enum class Stop { Deactivate, Destroy, StopAll, StopOne };
    for (Stop how : {Stop::Deactivate, Stop::Destroy, Stop::StopAll, Stop::StopOne}) {
        testsupport::TestEngine e;
        Runner* r = makeRunner(e);
        auto h = r->startRoutine(r->forever());
        stepFrames(e, 3);
        ASSERT_EQ(r->log.size(), 3u);
        switch (how) {
            case Stop::Deactivate: r->object().setActive(false); break;
            case Stop::Destroy: e.destroy(&r->object()); break;
            case Stop::StopAll: r->stopAllRoutines(); break;
            case Stop::StopOne: r->stopRoutine(h); break;
        }
        stepFrames(e, 3);
        EXPECT_TRUE(h.stopped());
        // After a destroy r no longer points at a live behaviour, so just the handle is read.
        if (how != Stop::Destroy) {
            EXPECT_EQ(r->log.size(), 3u);
            r->object().setActive(true);  // coming back does not revive it
            stepFrames(e, 3);
            EXPECT_EQ(r->log.size(), 3u);
        }
    }
}

TEST(Routine, CannotStartOnAnInactiveObjectAndStartsByName) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    Runner* r = makeRunner(e);
    EXPECT_TRUE(r->call("named"));
    EXPECT_EQ(r->log, (std::vector<std::string>{"named started"}));
    r->object().setActive(false);
    // The same name worked a moment ago; now the inactive object makes it fail.
    EXPECT_FALSE(r->startRoutine("named"));
    EXPECT_FALSE(r->startRoutine("unknown"));
}

TEST(Routine, WaitingRoutineSurvivesItsOwnObjectBeingDeactivatedMidStep) {
    testsupport::TestEngine e;
    struct SelfHider : eng::Behaviour {
        int after = 0;
        Routine run() {
            // Switching off the object stops its routines while this one is still executing, so
            // the engine has to let it reach a suspension before dropping it.
            object().setActive(false);
            ++after;  // runs on to its next suspension, then is gone
            co_await eng::nextFrame();
            ++after;
        }
    };
    auto* s = e.createObject("s")->addComponent<SelfHider>();
    auto h = s->startRoutine(s->run());
    stepFrames(e, 3);
    EXPECT_EQ(s->after, 1);
    EXPECT_TRUE(h.stopped());
}
