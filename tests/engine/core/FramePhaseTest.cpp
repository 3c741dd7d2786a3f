/*
 * Pins down the order of work inside an engine frame. Systems and a behaviour write lines into a
 * shared Journal as they run, and each test steps the engine and compares the whole list, so a
 * callback that is missing, extra or out of place fails. The tests cover the sequence of phases,
 * the order of systems within one phase, and systems added or removed while a frame runs.
 */
#include "Recorder.h"

#include "engine/core/Trace.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

namespace {

// Writes each callback it gets into the journal; in its updates it asks for a delayed call due at
// once, and on its second frame it destroys itself.
struct PhaseRecorder : eng::Behaviour {
    explicit PhaseRecorder(Journal& j) : journal(j) {}
    void onStarted() override {
        journal.add("b:start");
        startRoutine(everyFrame());
    }
    void onPhysicsStep() override { journal.add("b:physics"); }
    void onUpdate() override {
        journal.add("b:update");
        // Finds ping by the name registered in describe(). With a delay of 0 it runs in the same
        // frame, once the updates are over.
        invoke("ping", 0);
    }
    void onLateUpdate() override {
        journal.add("b:late");
        // Only asks for the destruction: the object still gets its GUI pass in this frame, and
        // onDestroyed comes in the destroys phase at the end.
        if (engine().time().frameCount == 2) engine().destroy(&object());
    }
    void onGui() override { journal.add("b:gui"); }
    void onDestroyed() override { journal.add("b:destroyed"); }
    void ping() { journal.add("b:delayed"); }
    // Waits before it writes, so the frame that starts the routine has no "b:routine" line; the
    // first one appears in the second frame.
    eng::Routine everyFrame() {
        for (;;) {
            co_await eng::nextFrame();
            journal.add("b:routine");
        }
    }
    static void describe(eng::ClassInfo& c) {
        c.name = "PhaseRecorder";
        c.operations.add("ping", &PhaseRecorder::ping);
    }
    Journal& journal;
};

// Registers a job before and one after the engine's own work in every phase.
void recordEveryPhase(eng::Engine& e, Journal& j) {
    for (int p = 0; p < int(eng::FramePhase::Count); ++p) {
        std::string name = eng::phaseName(eng::FramePhase(p));
        // The name is captured by value because it ends with this turn of the loop. &j is the
        // owner key under which removeSystems could take these systems out again.
        e.addSystem(eng::FramePhase(p), -1, "before", &j, [&j, name] { j.add(name + " <"); });
        e.addSystem(eng::FramePhase(p), 1, "after", &j, [&j, name] { j.add(name + " >"); });
    }
}

}  // namespace

// The first frame shows the scene being built inside the scene change phase and the behaviour
// started in that same frame. The second shows what differs later: physics steps, a resumed
// routine and the destruction.
TEST(FramePhases, OneFrameRunsEveryPhaseInItsPlaceWithTheEngineWorkBetweenEarlyAndLateSystems) {
    testsupport::TestEngine e;
    Journal j;
    recordEveryPhase(e, j);
    e.scenes().add("Fixture", 0, [&j](eng::Engine& en) {
        j.add("scene built");
        en.createObject("a")->addComponent<PhaseRecorder>(j);
    });
    e.loadScene("Fixture");
    e.step(1.0 / 60);  // the first frame has no game time: no physics step
    EXPECT_EQ(j.lines, (Lines{"http poll <",    "http poll >",
                              "scene change <", "scene built",
                              "scene change >", "starts <",
                              "b:start",        "starts >",
                              "UI input <",     "UI input >",
                              "navigation <",   "navigation >",
                              "updates <",      "b:update",
                              "updates >",      "delayed calls and routines <",
                              "b:delayed",      "delayed calls and routines >",
                              "late updates <", "b:late",
                              "late updates >", "UI <",
                              "UI >",           "render <",
                              "render >",       "GUI pass <",
                              "b:gui",          "GUI pass >",
                              "destroys <",     "destroys >"}));
    j.clear();
    // 0.045 s holds two steps of 0.02 with 0.005 left over. Had the first frame's 1/60 s counted,
    // about 0.062 s would have given three. The physics systems run around each step, so their
    // lines appear twice.
    e.step(0.045);  // two physics steps of 0.02
    EXPECT_EQ(j.lines, (Lines{"http poll <",
                              "http poll >",
                              "scene change <",
                              "scene change >",
                              "starts <",
                              "starts >",
                              "physics <",
                              "b:physics",
                              "physics >",
                              "physics <",
                              "b:physics",
                              "physics >",
                              "UI input <",
                              "UI input >",
                              "navigation <",
                              "navigation >",
                              "updates <",
                              "b:update",
                              "updates >",
                              "delayed calls and routines <",
                              "b:delayed",
                              "b:routine",
                              "delayed calls and routines >",
                              "late updates <",
                              "b:late",
                              "late updates >",
                              "UI <",
                              "UI >",
                              "render <",
                              "render >",
                              "GUI pass <",
                              "b:gui",
                              "GUI pass >",
                              "destroys <",
                              "b:destroyed",
                              "destroys >"}));
    // Between frames no phase is running, and phase() says so by returning Count.
    EXPECT_EQ(e.phase(), eng::FramePhase::Count);
}

TEST(FramePhases, SystemsRunByTheirOrderNeverByWhenTheyWereAdded) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    Journal j;
    // Added out of order on purpose. The names begin with "o", so the "a2" added last still comes
    // before "o2" in the tie at order 2; if adding order decided, "2" would be written first.
    for (int order : {5, -3, 2, 0})
        e.addSystem(eng::FramePhase::Updates, order, "o" + std::to_string(order), &j,
                    [&j, order] { j.add(std::to_string(order)); });
    // A tie is a mistake in the order table: logged, and broken by name.
    e.addSystem(eng::FramePhase::Updates, 2, "a2", &j, [&j] { j.add("a2"); });
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"-3", "0", "a2", "2", "5"}));
    // The tie gives one line, and the other orders give none.
    EXPECT_EQ(e.trace.capturedOfType("log").size(), 1u);
}

TEST(FramePhases, SystemsAddedWhileTheirPhaseRunsStartNextFrameAndRemovedOnesStopAtOnce) {
    testsupport::TestEngine e;
    Journal j;
    // Only its address matters, as an owner key apart from &j, so the added system can be removed
    // on its own.
    int owner = 0;
    e.addSystem(eng::FramePhase::LateUpdates, 0, "adds", &j, [&] {
        j.add("adds");
        // Added at order 1 while the system at order 0 runs: its turn would still come in this
        // frame, yet it must wait for the second.
        if (e.time().frameCount == 1)
            e.addSystem(eng::FramePhase::LateUpdates, 1, "added", &owner, [&j] { j.add("added"); });
        // Removed in the third frame just before its turn, so "added" is written in the second
        // frame and never again.
        if (e.time().frameCount == 3) e.removeSystems(&owner);
    });
    e.addSystem(eng::FramePhase::Gui, 0, "gui", &j, [&j] { j.add("gui"); });
    e.step(1.0 / 60);
    e.step(1.0 / 60);
    e.step(1.0 / 60);
    // Takes out both "adds" and "gui", which share this owner, so the fourth step writes nothing.
    e.removeSystems(&j);
    e.step(1.0 / 60);
    // By frame: "adds", "gui"; then "adds", "added", "gui"; then "adds", "gui"; then nothing.
    EXPECT_EQ(j.lines, (Lines{"adds", "gui", "adds", "added", "gui", "adds", "gui"}));
}
