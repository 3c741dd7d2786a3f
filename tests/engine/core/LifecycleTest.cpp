/*
 * Checks when behaviours get their callbacks as objects are created, switched on and off, and
 * destroyed. Many tests attach a Recorder, drive the engine with step and compare the journal with
 * the exact lines expected, so an extra callback fails as surely as a missing one. On an active
 * object created and enabled come at once, unless a BuildScope holds them back, while started
 * waits for the next step.
 */
#include "Recorder.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

using eng::Engine;
using eng::Object;
using Lines = std::vector<std::string>;

TEST(Lifecycle, CallbacksRunInContractOrder) {
    testsupport::TestEngine e;
    Journal j;
    Object* o = e.createObject("a");
    auto* r = o->addComponent<Recorder>(j, "a");
    r->logUpdates = true;
    EXPECT_EQ(j.lines, (Lines{"a:created", "a:enabled"}));
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"a:created", "a:enabled", "a:started", "a:update", "a:late"}));
    j.clear();
    // The switch-off writes a:disabled itself, so the destroy that follows adds a:destroyed
    // without a second a:disabled.
    o->setActive(false);
    e.destroy(o);
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"a:disabled", "a:destroyed"}));
}

TEST(Lifecycle, InactiveObjectGetsNoCallbacksUntilActivated) {
    testsupport::TestEngine e;
    Journal j;
    Object* o = e.createObject("a");
    o->setActive(false);
    o->addComponent<Recorder>(j, "a");
    e.step(1.0 / 60);
    EXPECT_TRUE(j.lines.empty());
    o->setActive(true);
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"a:created", "a:enabled", "a:started"}));
}

TEST(Lifecycle, ParentActivationReachesChildrenParentFirst) {
    testsupport::TestEngine e;
    Journal j;
    Object* parent = e.createObject("p");
    Object* child = e.createObject("c", parent);
    Object* grandchild = e.createObject("g", child);
    parent->setActive(false);
    parent->addComponent<Recorder>(j, "p");
    child->addComponent<Recorder>(j, "c");
    grandchild->addComponent<Recorder>(j, "g");
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(grandchild->activeSelf());

    parent->setActive(true);
    EXPECT_EQ(j.lines, (Lines{"p:created", "p:enabled", "c:created", "c:enabled", "g:created", "g:enabled"}));
    j.clear();
    child->setActive(false);
    EXPECT_EQ(j.lines, (Lines{"c:disabled", "g:disabled"}));
    j.clear();
    // A child switched off by itself stays off when the parent comes back.
    parent->setActive(false);
    parent->setActive(true);
    // c is still off by its own flag and g sits below it, so neither writes a line.
    EXPECT_EQ(j.lines, (Lines{"p:disabled", "p:enabled"}));
}

TEST(Lifecycle, DisabledBehaviourStartsOnlyOnceEnabled) {
    testsupport::TestEngine e;
    Journal j;
    Object* o = e.createObject("a");
    o->setActive(false);
    auto* r = o->addComponent<Recorder>(j, "a");
    r->setEnabled(false);
    o->setActive(true);
    e.step(1.0 / 60);
    // An active object is enough for onCreated; onEnabled and onStarted also wait for the
    // behaviour's own flag.
    EXPECT_EQ(j.lines, (Lines{"a:created"}));
    r->setEnabled(true);
    e.step(1.0 / 60);
    r->setEnabled(false);
    r->setEnabled(true);
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"a:created", "a:enabled", "a:started", "a:disabled", "a:enabled"}));
}

TEST(Lifecycle, BuildScopeDelaysCallbacksUntilTheWholeTreeExists) {
    testsupport::TestEngine e;
    Journal j;
    struct Finder : eng::Behaviour {
        Journal* j;
        void onCreated() override { j->add(engine().find("later") ? "found" : "missing"); }
    };
    {
        Engine::BuildScope scope(e);
        Object* a = e.createObject("a");
        // j is set after addComponent returns. Without the scope onCreated would run inside
        // addComponent, before j points anywhere and before the object named later exists.
        a->addComponent<Finder>()->j = &j;
        e.createObject("later");
    }
    EXPECT_EQ(j.lines, (Lines{"found"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameWithChildren) {
    testsupport::TestEngine e;
    Journal j;
    Object* parent = e.createObject("p");
    Object* child = e.createObject("c", parent);
    child->addComponent<Recorder>(j, "c");
    eng::Ref<Object> parentRef(parent), childRef(child);
    e.destroy(parent);
    EXPECT_TRUE(parentRef);  // still there during this frame
    e.step(1.0 / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j.lines, (Lines{"c:created", "c:enabled", "c:started", "c:disabled", "c:destroyed"}));
    EXPECT_EQ(e.objectCount(), 0u);
}

TEST(Lifecycle, DestroyWithDelayCountsGameTime) {
    testsupport::TestEngine e;
    Object* o = e.createObject("a");
    eng::Ref<Object> ref(o);
    e.destroy(o, 1.0f);
    // 30 frames make about half a second, the 200 at scale 0 add nothing, and 32 more bring the
    // total just past the 1 s delay, even with a first frame that has no game time.
    stepFrames(e, 30);
    EXPECT_TRUE(ref);
    e.setTimeScale(0);
    stepFrames(e, 200);
    EXPECT_TRUE(ref);
    e.setTimeScale(1);
    stepFrames(e, 32);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, SlotReuseDoesNotReviveOldReferences) {
    testsupport::TestEngine e;
    Object* a = e.createObject("a");
    eng::Ref<Object> old(a);
    // The immediate form frees the slot now, so b can take it; the old reference must still read
    // as absent.
    e.destroyImmediate(a);
    Object* b = e.createObject("b");
    EXPECT_FALSE(old);
    EXPECT_EQ(eng::Ref<Object>(b)->name(), "b");
    EXPECT_NE(a, nullptr);
}

TEST(Lifecycle, BehaviourDestroyingItselfInUpdateIsSafe) {
    testsupport::TestEngine e;
    Journal j;
    struct SelfDestroyer : eng::Behaviour {
        Journal* j;
        void onUpdate() override {
            j->add("update");
            engine().destroy(&object());
            // A second request in the same frame must not destroy the object twice: each of the
            // three writes a single destroyed line.
            engine().destroy(&object());
        }
        void onDestroyed() override { j->add("destroyed"); }
    };
    for (int i = 0; i < 3; ++i) e.createObject("x")->addComponent<SelfDestroyer>()->j = &j;
    stepFrames(e, 3);
    EXPECT_EQ(j.lines, (Lines{"update", "update", "update", "destroyed", "destroyed", "destroyed"}));
}

TEST(Lifecycle, UpdatesRunInCreationOrderAndNewBehavioursWaitForTheirStart) {
    testsupport::TestEngine e;
    Journal j;
    struct Spawner : eng::Behaviour {
        Journal* j;
        bool spawned = false;
        void onUpdate() override {
            j->add("spawner");
            if (spawned) return;
            spawned = true;
            // Created during the update phase, so it is created and enabled on the spot but gets
            // no start or update in this frame.
            auto* r = engine().createObject("late")->addComponent<Recorder>(*j, "late");
            r->logUpdates = true;
        }
    };
    e.createObject("s")->addComponent<Spawner>()->j = &j;
    e.step(1.0 / 60);
    EXPECT_EQ(j.lines, (Lines{"spawner", "late:created", "late:enabled"}));
    j.clear();
    e.step(1.0 / 60);
    // Starts run before the frame's updates, which is why late:started comes ahead of the older
    // spawner.
    EXPECT_EQ(j.lines, (Lines{"late:started", "spawner", "late:update", "late:late"}));
}
