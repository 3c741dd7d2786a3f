/*
 * Checks how scenes replace one another: at the next frame, over several frames, or held back by a
 * gate. Scenes are registered as functions that build their objects; a load is requested, and a
 * later step swaps the scene and destroys those objects of the old one that were not kept. The
 * tests compare named objects, the active scene, trace records, journal lines and clock values
 * around those steps.
 */
#include "Recorder.h"

#include "engine/core/Trace.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using eng::Engine;
using eng::Object;

namespace {
void addScenes(Engine& e) {
    e.scenes().add("First", 0, [](Engine& en) { en.createObject("first-root"); });
    e.scenes().add("Second", 1, [](Engine& en) {
        Object* root = en.createObject("second-root");
        en.createObject("second-child", root);
    });
}

struct Loader : eng::Behaviour {
    std::vector<float> progress;
    bool done = false;
    eng::Routine run() {
        auto op = engine().loadSceneAsync("Second");
        while (!op->isDone()) {
            progress.push_back(op->progress());
            co_await eng::nextFrame();
        }
        done = true;  // never reached: the load ends this scene and the routine with it
    }
};
}  // namespace

TEST(Scenes, ImmediateLoadReplacesTheSceneAtTheNextFrame) {
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "First");
    // The request takes effect in the next step, so code running in this frame can go on using the
    // old scene's objects.
    e.loadScene("Second");
    EXPECT_NE(e.find("first-root"), nullptr);
    e.step(1.0 / 60);
    EXPECT_EQ(e.find("first-root"), nullptr);
    EXPECT_NE(e.find("second-child"), nullptr);
    EXPECT_EQ(e.activeSceneIndex(), 1);
    auto loads = e.trace.capturedOfType("scene_loaded");
    // The first scene counts as a load too, so the record for Second is at index 1.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "Second");
    EXPECT_EQ(loads[1]["index"], 1);
}

TEST(Scenes, UnknownNameIsAnErrorAndTheSceneStays) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    e.loadScene("Nowhere");
    EXPECT_EQ(e.loadSceneAsync("Nowhere"), nullptr);
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "First");
    EXPECT_NE(e.find("first-root"), nullptr);
}

TEST(Scenes, AsyncLoadRisesToNinetyPercentOverFramesThenActivates) {
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    auto op = e.loadSceneAsync("Second");
    std::vector<float> seen;
    // The limit turns a load that does not finish into a failed check below instead of an endless
    // loop.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        e.step(1.0 / 60);
        seen.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(e.activeScene(), "First");
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(e.activeScene(), "Second");
    ASSERT_GE(seen.size(), 4u);
    // Progress climbs to 0.9 while the old scene is still active, here at half of that on the
    // second frame, and jumps to 1 when the new one takes over.
    EXPECT_FLOAT_EQ(seen[1], 0.45f);
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(Scenes, RoutineWatchingAnAsyncLoadEndsWithItsScene) {
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    auto* loader = e.find("first-root")->addComponent<Loader>();
    // The load destroys the loader, so its end is read through the reference and the handle, not
    // through the pointer.
    eng::Ref<Loader> ref(loader);
    auto h = loader->startRoutine(loader->run());
    stepFrames(e, 10);
    EXPECT_EQ(e.activeScene(), "Second");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(h.stopped());
}

TEST(Scenes, KeptObjectsSurviveLoadsAndKeepTheirRoutines) {
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    Journal j;
    Object* keeper = e.createObject("keeper", e.find("first-root"));
    auto* r = keeper->addComponent<Recorder>(j, "k");
    // Keeping the object takes it off its parent, which goes away with the scene.
    e.keepAcrossLoads(keeper);
    EXPECT_EQ(keeper->parent(), nullptr);
    r->invokeRepeating("ping", 0.1f, 0.1f);
    e.loadScene("Second");
    stepFrames(e, 30);
    e.reloadScene();
    stepFrames(e, 30);
    EXPECT_EQ(e.find("keeper"), keeper);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "k:destroyed"), 0);
    // 60 frames are one second, room for about ten pings; 8 leaves some slack.
    EXPECT_GE(std::count(j.lines.begin(), j.lines.end(), "k:ping"), 8);
}

TEST(Scenes, UnloadRunsDisabledAndDestroyedCallbacksAndListenersHearTheChange) {
    testsupport::TestEngine e;
    Journal j;
    e.scenes().add("First", 0, [&](Engine& en) { en.createObject("a")->addComponent<Recorder>(j, "a"); });
    e.scenes().add("Second", 1, [](Engine&) {});
    std::vector<std::string> heard;
    e.onSceneChanged([&](const std::string& name) { heard.push_back(name); });
    e.loadFirstScene();
    e.step(1.0 / 60);
    e.loadScene("Second");
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:created", "a:enabled", "a:started", "a:disabled", "a:destroyed"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Second"}));
}

// A gate holds a change back for as long as it says no, asked once a frame, with the game clock
// standing still and real time going on; once it says yes the change goes. Its owner's
// removeSystems takes it away, and changes go at once again.
TEST(Scenes, AGateHoldsAChangeBackWithTheClockStillUntilItOpens) {
    testsupport::TestEngine e;
    addScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    int asked = 0;
    // Its address serves as the key under which the gate is set and later removed; the value is
    // not used.
    const int owner = 0;
    // Says no three times and yes on the fourth call.
    e.setSceneChangeGate(&owner, [&] { return ++asked > 3; });
    for (int i = 0; i < 5; ++i) e.step(1.0 / 60);
    EXPECT_EQ(asked, 0) << "asked only while a change waits";

    e.loadScene("Second");
    const double gameAt = e.time().time, realAt = e.time().unscaledTime;
    for (int i = 0; i < 3; ++i) {
        e.step(1.0 / 60);
        EXPECT_EQ(e.activeScene(), "First");
    }
    EXPECT_NEAR(e.time().time - gameAt, 1.0 / 60, 1e-9) << "only the frame that first asked moved the clock";
    EXPECT_NEAR(e.time().unscaledTime - realAt, 3.0 / 60, 1e-9);
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "Second");
    EXPECT_EQ(asked, 4);
    e.step(1.0 / 60);
    // One frame was counted before the clock stood still, so going past 1.5/60 takes at least one
    // more counted frame.
    EXPECT_GT(e.time().time - gameAt, 1.5 / 60) << "the clock goes on after the change";

    e.removeSystems(&owner);
    e.loadScene("First");
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "First");
    // Still 4: the gate was gone and not asked about this change.
    EXPECT_EQ(asked, 4);
}
