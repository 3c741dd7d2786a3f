/*
 * Checks the layer name table and raycasts against a fixed column of boxes. Each ray test builds
 * its own Stack, casts mostly downwards from y = 10, and compares the name of the first collider
 * met. As the boxes share one column, changing the mask, the trigger flag or a box's state shows
 * up as a different box being hit.
 */
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"

#include <gtest/gtest.h>

using eng::RaycastHit;
namespace Layers = eng::Layers;

TEST(Layers, NamedTableRoundTripsAndUnknownNamesAreRefused) {
    eng::Log::setQuiet(true);
    struct Case {
        const char* name;
        int layer;
    };
    for (const Case& c :
         {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4}, Case{"UI", 5}}) {
        EXPECT_EQ(Layers::nameToLayer(c.name), c.layer);
        EXPECT_EQ(Layers::layerToName(c.layer), c.name);
    }
    // An unknown name gives -1 and an unnamed layer gives an empty string. The mask has to leave
    // out "Lava", since -1 is no valid shift count; the other two names give 16 | 32 = 48.
    EXPECT_EQ(Layers::nameToLayer("Lava"), -1);
    EXPECT_EQ(Layers::layerToName(3), "");
    EXPECT_EQ(Layers::mask({"Water", "Lava", "UI"}), (1u << 4) | (1u << 5));
}

// Straight down onto a stack: a trigger, a box on "Ignore Raycast", a box on "Water", the floor.
struct Stack : PhysicsScene {
    Stack() {
        floor();
        box("Water", {0, 1, 0}, {1, 1, 1})->setLayer(Layers::Water);
        box("Ghost", {0, 3, 0}, {1, 1, 1})->setLayer(Layers::IgnoreRaycast);
        box("Zone", {0, 5, 0}, {1, 1, 1}, true);
    }
};

TEST(Raycast, LayerMaskAndTriggersChooseWhatIsHit) {
    Stack s;
    struct Case {
        const char* what;
        uint32_t mask;
        bool triggers;
        const char* hit;
        float distance;
    };
    // Distances run from y = 10 to each top face: Zone 5 + 0.5 gives 4.5, Ghost 3.5 gives 6.5,
    // Water 1.5 gives 8.5, and the floor at 0 gives 10.
    const Case cases[] = {
        {"default layers skip the ignored box and the trigger", Layers::defaultRaycastLayers, false, "Water", 8.5f},
        {"every layer", Layers::everything, false, "Ghost", 6.5f},
        {"with triggers", Layers::everything, true, "Zone", 4.5f},
        {"only the default layer", 1u << Layers::Default, false, "Floor", 10.0f},
        {"nothing", 0, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool got = s.world.raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, c.mask, c.triggers);
        // Stops the test on a mismatch, because the hit is read below and a miss leaves no
        // collider to look at.
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->object().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10 - c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    }
}

TEST(Raycast, ShortRaysMissAndIgnoredObjectsAreSeeThrough) {
    Stack s;
    eng::Object* player = s.body("Player", {3, 0.5f, 0}, {1, 1, 1}, true);
    // The highest top face is 4.5 away, so 4.4 reaches nothing. A direction of zero length counts
    // as a miss, and x = 20 lies on the outer edge of the floor, which spans -20 to 20.
    EXPECT_FALSE(s.world.raycast({0, 10, 0}, {0, -1, 0}, 4.4f));
    EXPECT_FALSE(s.world.raycast({0, 10, 0}, {0, 0, 0}, 20));
    EXPECT_FALSE(s.world.raycast({20, 10, 0}, {0, -1, 0}, 20));
    // A foot ray from the middle of the player's body finds the floor, not the player.
    RaycastHit hit;
    // The player's box spans y = 0 to 1, so from 1.2 it would be hit after 0.2. Passing the player
    // as the last argument lets the ray go on to the floor at 1.2.
    ASSERT_TRUE(s.world.raycast({3, 1.2f, 0}, {0, -1, 0}, 2, &hit, Layers::defaultRaycastLayers, false, player));
    EXPECT_EQ(hit.collider->object().name(), "Floor");
    ASSERT_TRUE(s.world.raycast({3, 1.2f, 0}, {0, -1, 0}, 2, &hit));
    EXPECT_EQ(hit.collider->object().name(), "Player");
}

TEST(Raycast, DisabledAndDeactivatedCollidersAreNotHit) {
    Stack s;
    s.engine.find("Water")->getComponent<eng::BoxCollider>()->setEnabled(false);
    s.engine.find("Ghost")->setActive(false);
    RaycastHit hit;
    // Zone is still active and nearest, but the trigger argument is left out here, so its default
    // has to skip triggers for the floor to be hit.
    ASSERT_TRUE(s.world.raycast({0, 10, 0}, {0, -1, 0}, 20, &hit, Layers::everything));
    EXPECT_EQ(hit.collider->object().name(), "Floor");
}
