/*
 * Checks that values in static Instance fields belong to the engine that was alive when they were
 * set, although the fields themselves live as long as the program. The tests fill the fields under
 * one engine, destroy it and read them again under a new one, or use them with no engine at all.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"
#include "engine/core/Ref.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A behaviour with class-wide fields of the kinds the game declares: the live one, a shared
// object and a callback.
class Keeper : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<Keeper>> instance;
    static inline eng::Instance<std::shared_ptr<int>> shared;
    static inline eng::Instance<std::function<int()>> callback;

    void onCreated() override { instance = this; }
    static void describe(eng::ClassInfo& c) { c.name = "Keeper"; }
};

TEST(Instance, ValuesSetInOneEngineReadAsAbsentInTheNextOne) {
    // A weak pointer watches the value without keeping it alive; a shared one would hide whether
    // the engine let go.
    std::weak_ptr<int> sharedSeen;
    {
        testsupport::TestEngine first;
        Keeper* k = first.createObject("Keeper")->addComponent<Keeper>();
        Keeper::shared = std::make_shared<int>(7);
        Keeper::callback = [] { return 3; };
        sharedSeen = Keeper::shared.value();
        EXPECT_EQ(Keeper::instance.get(), k);
        EXPECT_EQ(*Keeper::shared.value(), 7);
        EXPECT_EQ(Keeper::callback(), 3);
    }
    EXPECT_TRUE(sharedSeen.expired()) << "the engine's values die with it";
    testsupport::TestEngine second;
    EXPECT_FALSE(Keeper::instance);
    EXPECT_FALSE(Keeper::shared);
    EXPECT_FALSE(Keeper::callback);
}

TEST(Instance, AnInstanceFromADestroyedEngineIsNotResolvedByTheNextOne) {
    // The optional builds both engines in the same storage, so even the engine's address cannot
    // tell the new one from the old.
    std::optional<testsupport::TestEngine> engine(std::in_place);
    engine->createObject("Keeper")->addComponent<Keeper>();
    ASSERT_TRUE(Keeper::instance);
    engine.reset();
    engine.emplace();
    // Same slot, same generation as the old keeper's handle.
    engine->createObject("Other");
    EXPECT_FALSE(Keeper::instance);
}

TEST(Instance, WithoutAnEngineReadsAsEmptyAndDropsWrites) {
    // No engine is alive to own the value, so the read straight after finds nothing.
    Keeper::shared = std::make_shared<int>(1);
    EXPECT_FALSE(Keeper::shared);
    EXPECT_FALSE(Keeper::instance);
}

}  // namespace
