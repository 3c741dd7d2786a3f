/*
 * Checks when trigger enter, stay and exit callbacks are sent and in what order. A fixture places
 * a static trigger zone and a kinematic mover, and a logging behaviour on both writes into one
 * shared list. Tests move the mover or change a collider, step the engine by 0.02 seconds a frame,
 * and compare the list, clearing it between phases so that each check sees new lines alone. The
 * world's pair count shows whether a finished overlap was also forgotten.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using Lines = std::vector<std::string>;

namespace {
// Writes "self:kind:other" for every trigger callback it gets.
struct TriggerLog : eng::Behaviour {
    explicit TriggerLog(Lines& l) : lines(l) {}
    void onTriggerEnter(eng::Collider& o) override { lines.push_back(object().name() + ":enter:" + o.object().name()); }
    void onTriggerStay(eng::Collider& o) override { lines.push_back(object().name() + ":stay:" + o.object().name()); }
    void onTriggerExit(eng::Collider& o) override { lines.push_back(object().name() + ":exit:" + o.object().name()); }
    // One list is shared by both objects, so the order of callbacks between them can be compared
    // too.
    Lines& lines;
};

// A zone (static trigger) and a kinematic mover that the test walks in and out in steps.
struct Fixture : PhysicsScene {
    Lines lines;
    // The zone spans -1 to 1 and the mover is 1 wide, so along x they overlap while the mover's
    // centre is less than 1.5 from 0. Thus -5 and 5 are outside, 0 and 0.5 inside.
    eng::Object* zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    eng::Object* mover = body("Mover", {-5, 0, 0}, {1, 1, 1}, true);
    Fixture() {
        zone->addComponent<TriggerLog>(lines);
        mover->addComponent<TriggerLog>(lines);
    }
    // Puts the mover somewhere and runs frames until exactly `steps` physics steps have passed.
    void moveAndStep(glm::vec3 p, int steps = 1) {
        mover->transform().setPosition(p);
        // The step count relies on a frame of 0.02 seconds giving one physics step. Longer frames
        // could run several, and the tests that count stay lines would no longer match.
        for (int i = 0; i < steps; ++i) engine.step(0.02);
    }
};
}  // namespace

TEST(Triggers, EnterOnceStayEachStepExitOnceOnBothObjects) {
    Fixture f;
    f.engine.step(0.02);  // the first frame measures no time
    f.moveAndStep({-5, 0, 0});
    EXPECT_TRUE(f.lines.empty());
    f.moveAndStep({0, 0, 0});
    EXPECT_EQ(f.lines, (Lines{"Zone:enter:Mover", "Mover:enter:Zone"}));
    f.lines.clear();
    // The mover shifts but still overlaps, so two steps must give two stay pairs and no second
    // enter.
    f.moveAndStep({0.5f, 0, 0}, 2);
    EXPECT_EQ(f.lines, (Lines{"Zone:stay:Mover", "Mover:stay:Zone", "Zone:stay:Mover", "Mover:stay:Zone"}));
    f.lines.clear();
    // Runs two steps so that an exit repeated in the step after leaving would show.
    f.moveAndStep({5, 0, 0}, 2);
    EXPECT_EQ(f.lines, (Lines{"Zone:exit:Mover", "Mover:exit:Zone"}));
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
}

// The collider goes before the behaviours of its object, so both sides still hear the exit.
TEST(Triggers, LeavingTheWorldSendsExitAtOnce) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> end;
    };
    const std::vector<Case> cases = {
        {"zone collider disabled", [](Fixture& f) { f.zone->getComponent<eng::BoxCollider>()->setEnabled(false); }},
        {"mover deactivated", [](Fixture& f) { f.mover->setActive(false); }},
        {"zone destroyed", [](Fixture& f) { f.engine.destroy(f.zone); }},
        {"mover collider destroyed", [](Fixture& f) { f.engine.destroy(f.mover->getComponent<eng::BoxCollider>()); }},
        {"trigger flag cleared", [](Fixture& f) { f.zone->getComponent<eng::BoxCollider>()->setTrigger(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.engine.step(0.02);
        // The second step makes sure the pair is well established before it is broken.
        f.moveAndStep({0, 0, 0}, 2);
        f.lines.clear();
        c.end(f);
        f.engine.step(0.02);  // deferred destroys happen at the end of this frame
        // Other lines are dropped because some cases use a deferred destroy, so the pair may still
        // get a stay before the end of the frame. The exits must come once per side, zone first.
        Lines exits;
        for (const auto& l : f.lines)
            if (l.find(":exit:") != std::string::npos) exits.push_back(l);
        EXPECT_EQ(exits, (Lines{"Zone:exit:Mover", "Mover:exit:Zone"}));
        f.lines.clear();
        // One more frame must stay silent, or the broken pair was kept and would go on reporting.
        f.engine.step(0.02);
        EXPECT_TRUE(f.lines.empty());
        EXPECT_EQ(f.world.triggerPairCount(), 0u);
    }
}

TEST(Triggers, ReenabledColliderEntersAgain) {
    Fixture f;
    f.engine.step(0.02);
    f.moveAndStep({0, 0, 0});
    auto* c = f.zone->getComponent<eng::BoxCollider>();
    c->setEnabled(false);
    // Lets the world run without the zone, then throws away the exit lines. Enabling it again must
    // start a new overlap with enter, not carry on with stay.
    f.moveAndStep({0, 0, 0}, 2);
    f.lines.clear();
    c->setEnabled(true);
    f.moveAndStep({0, 0, 0});
    EXPECT_EQ(f.lines, (Lines{"Zone:enter:Mover", "Mover:enter:Zone"}));
}

TEST(Triggers, CallbackThatDestroysTheOtherSideIsSafe) {
    struct Eater : eng::Behaviour {
        // Destroys the mover while the enter for its own pair is still being delivered, so the
        // pair's other collider vanishes in the middle of the dispatch.
        void onTriggerEnter(eng::Collider& other) override { engine().destroyImmediate(&other.object()); }
    };
    Fixture f;
    f.zone->addComponent<Eater>();
    f.engine.step(0.02);
    f.moveAndStep({0, 0, 0});
    f.engine.step(0.02);
    // Just the zone's lines are compared, so the test doesn't fix what the destroyed mover still
    // hears. The zone must get an exit to match its enter.
    Lines zone;
    for (const auto& l : f.lines)
        if (l.starts_with("Zone:")) zone.push_back(l);
    EXPECT_EQ(zone, (Lines{"Zone:enter:Mover", "Zone:exit:Mover"}));
    EXPECT_EQ(f.world.triggerPairCount(), 0u);
}

TEST(Triggers, StaticThingsNeverTriggerEachOther) {
    Fixture f;
    // Shelf spans x 0 to 1 and the other zone -0.3 to 0.7, so both overlap the zone. None of the
    // three has a Rigidbody, and the mover waits out of reach at -5.
    f.box("Shelf", {0.5f, 0, 0}, {1, 1, 1});
    f.box("Other zone", {0.2f, 0, 0}, {1, 1, 1}, true);
    f.engine.step(0.02);
    f.engine.step(0.02);
    EXPECT_TRUE(f.lines.empty());
}

TEST(Triggers, DynamicBodyFallingIntoAZoneEntersAndStays) {
    PhysicsScene s;
    Lines lines;
    s.floor();
    // The pad fills y = 0 to 0.5 just above the floor. As a trigger it doesn't hold the crate up,
    // so the crate comes to rest on the floor with its lower half inside.
    s.box("Pad", {0, 0.25f, 0}, {2, 0.5f, 2}, true)->addComponent<TriggerLog>(lines);
    s.body("Crate", {0, 3, 0}, {1, 1, 1});
    s.seconds(4);  // long enough to rest and fall asleep inside
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Pad:enter:Crate");
    // The last line must still be a stay: a body at rest keeps its pair, and neither a second
    // enter nor an exit may appear.
    EXPECT_EQ(lines.back(), "Pad:stay:Crate");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Pad:enter:Crate"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Pad:exit:Crate"), 0);
}
