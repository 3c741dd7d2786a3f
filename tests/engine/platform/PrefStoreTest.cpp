/*
 * Runs one set of typed tests against the in-memory and the file-backed PrefStore, so both are
 * held to the same reads, writes and trace events. Each typed test builds its store through make()
 * and then works only through the PrefStore interface. The last two tests cover what that contract
 * leaves out: the memory store's flush counter, and the point from which a store, a device, an
 * HTTP service and a URL opener report to one trace.
 */
#include "PlatformTestSupport.h"
#include "engine/core/Services.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/FilePrefStore.h"
#include "engine/platform/MemoryPrefStore.h"

#include <limits>

namespace eng::test {
namespace {

// What every PrefStore promises, checked on both implementations.
template <class Store>
class PrefStoreContract : public PlatformTest {
protected:
    std::unique_ptr<PrefStore> make() {
        // Decided at compile time, so make_unique<Store>() is not instantiated for FilePrefStore,
        // which gets a path instead.
        if constexpr (std::is_same_v<Store, FilePrefStore>)
            return std::make_unique<FilePrefStore>(folder.path());
        else
            return std::make_unique<Store>();
    }
    // A fixture member, so it outlives the store, which is a local of the test body.
    TempFolder folder;
};

using Stores = ::testing::Types<MemoryPrefStore, FilePrefStore>;
TYPED_TEST_SUITE(PrefStoreContract, Stores);

TYPED_TEST(PrefStoreContract, AbsentKeysReadZeroAndAreNotThere) {
    auto store = this->make();
    EXPECT_EQ(store->read("Points"), 0);
    EXPECT_FALSE(store->has("Points"));
    EXPECT_FALSE(store->has(""));
}

TYPED_TEST(PrefStoreContract, AWriteIsReadBackAtOnce) {
    auto store = this->make();
    // Zero is also what an absent key reads as, so only has() can show that this write was kept.
    store->write("HatNo", 0);
    store->write("Points", 400);
    EXPECT_TRUE(store->has("HatNo"));
    EXPECT_EQ(store->read("HatNo"), 0);
    EXPECT_EQ(store->read("Points"), 400);
    store->write("Points", 600);
    EXPECT_EQ(store->read("Points"), 600);
    EXPECT_FALSE(store->has("hatno"));  // keys are case-sensitive
}

TYPED_TEST(PrefStoreContract, HoldsTheWholeInt32Range) {
    auto store = this->make();
    store->write("min", std::numeric_limits<int32_t>::min());
    store->write("max", std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store->read("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store->read("max"), std::numeric_limits<int32_t>::max());
}

TYPED_TEST(PrefStoreContract, EveryWriteAndFlushIsTraced) {
    auto store = this->make();
    store->setTrace(&this->trace);
    store->write("UnlockedLevel", 3);
    // Repeating the same value must still give a second event; a store that skipped unchanged
    // writes would fail the count of 2.
    store->write("UnlockedLevel", 3);
    store->flush();
    store->flush();

    auto writes = this->trace.capturedOfType("pref_write");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0]["key"], "UnlockedLevel");
    EXPECT_EQ(writes[0]["value"], 3);
    // Each flush is bracketed, so a harness can aim a kill inside one.
    std::vector<std::string> types;
    // Log lines land in the same trace and are left out, so the exact order below compares only
    // the store's own events.
    for (const auto& e : this->trace.captured())
        if (e["type"] != "log") types.push_back(e["type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"pref_write", "pref_write", "pref_flush_start", "pref_flush",
                                               "pref_flush_start", "pref_flush"}));
    EXPECT_TRUE(this->errorLines().empty());
}

TEST(MemoryPrefStore, CountsItsFlushes) {
    MemoryPrefStore store;
    EXPECT_EQ(store.flushCount(), 0);
    store.write("epv", 1);
    store.flush();
    store.flush();
    EXPECT_EQ(store.flushCount(), 2);
}

class ServicesTest : public PlatformTest {};

TEST_F(ServicesTest, TheirPartsTraceOnlyOnceTheServicesWireTheTraceIn) {
    MemoryPrefStore store;
    // Written before Services exists, so it leaves no event; the write of 2 further down is then
    // the single pref_write counted at the end.
    store.write("POP", 1);
    EXPECT_TRUE(trace.capturedOfType("pref_write").empty());
    Settings settings;
    Device device(settings);
    FakeHttpService http;
    FakeUrlOpener urls;
    Services services({trace, settings, store, device, http, urls});
    EXPECT_EQ(&services.store(), &store);
    store.write("POP", 2);
    device.setKeepAwake(true);
    http.get("http://example.invalid/a");
    urls.open("market://details?id=x");
    for (const char* type : {"pref_write", "keep_awake", "http_request", "open_url"})
        EXPECT_EQ(trace.capturedOfType(type).size(), 1u) << type;
}

}  // namespace
}  // namespace eng::test
