/*
 * Fixes where a frame system's hooks fall among a behaviour's callbacks. The system and the
 * behaviour write into one shared journal, so the order of its lines is the order of the calls,
 * and two frames of chosen length are compared with one full expected sequence.
 */
#include "Recorder.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

namespace {

// Writes each frame-system hook it gets into the journal.
struct SystemRecorder : eng::FrameSystem {
    explicit SystemRecorder(Journal& j) : journal(j) {}
    void physicsStep(double) override { journal.add("system:physics"); }
    void beforeUpdate() override { journal.add("system:beforeUpdate"); }
    void render() override { journal.add("system:render"); }
    void gui() override { journal.add("system:gui"); }
    Journal& journal;
};

struct PhaseRecorder : eng::Behaviour {
    explicit PhaseRecorder(Journal& j) : journal(j) {}
    void onPhysicsStep() override { journal.add("b:physics"); }
    void onUpdate() override { journal.add("b:update"); }
    void onGui() override { journal.add("b:gui"); }
    Journal& journal;
};

}  // namespace

TEST(FrameSystem, BeforeUpdateRunsOnceAfterThePhysicsStepsAndBeforeTheUpdates) {
    testsupport::TestEngine e;
    Journal j;
    SystemRecorder system(j);
    e.addSystem(&system);
    e.createObject("a")->addComponent<PhaseRecorder>(j);
    e.step(1.0 / 60);  // the first frame has no game time: no physics step
    e.step(0.045);     // two steps of 0.02
    using Lines = std::vector<std::string>;
    // Within a physics step, and again for gui, the behaviour's line comes before the system's.
    EXPECT_EQ(j.lines, (Lines{"system:beforeUpdate", "b:update", "system:render", "b:gui", "system:gui",
                              "b:physics", "system:physics", "b:physics", "system:physics", "system:beforeUpdate",
                              "b:update", "system:render", "b:gui", "system:gui"}));
    // The engine was given a bare pointer, and system, declared after e, is destroyed first, so it
    // has to be taken out here.
    e.removeSystem(&system);
}
