/*
 * Checks the rules for points, unlocked levels and owned items, which work directly on integer
 * keys in a preference store. Nothing is cached between calls: a test writes raw values, calls a
 * Progress function and reads the same keys back. A missing key reads as 0, so code that must tell
 * "absent" from "zero" has to ask has. Arithmetic on stored values is held at its limits, because
 * a store may contain any 32-bit number.
 */
#include "engine/platform/MemoryPrefStore.h"
#include "game/core/Progress.h"
#include "game/core/ProgressKeys.h"

#include <gtest/gtest.h>

#include <limits>

namespace K = ProgressKeys;

TEST(ProgressKeys, OwnershipKeysAreThePrefixAndTheIndex) {
    EXPECT_EQ(K::ownershipKey(K::HatOwn, 2), "HatOwn2");
    EXPECT_EQ(K::ownershipKey(K::ShoesOwn, 0), "ShoesOwn0");
    // A two-digit index is appended as it is, with no padding or separator.
    EXPECT_EQ(K::ownershipKey(K::PentOwn, 10), "PentOwn10");
}

TEST(Progress, FreshStoreReadsTheDefaults) {
    eng::MemoryPrefStore store;
    EXPECT_EQ(store.read(K::CurentLevel), 0);
    EXPECT_EQ(store.read(K::UnlockedLevel), 0);
    EXPECT_EQ(store.read(K::epv), 0);
    EXPECT_FALSE(store.has(K::Points));
    EXPECT_FALSE(store.has(K::HatNo));  // no hat, which differs from hat 0
    store.write(K::HatNo, 0);
    EXPECT_TRUE(store.has(K::HatNo));
}

// The first completion on an empty store is worth 400 in total, and the next adds 200 to make 600.
TEST(Progress, CompletionPointsStartAt400ThenAdd200) {
    eng::MemoryPrefStore store;
    Progress::addCompletionPoints(store);
    EXPECT_EQ(store.read(K::Points), 400);
    Progress::addCompletionPoints(store);
    EXPECT_EQ(store.read(K::Points), 600);
}

TEST(Progress, PointsHoldAtTheLargestStorableValueInsteadOfWrapping) {
    eng::MemoryPrefStore store;
    // Only 100 below the maximum, so the 200 points of a completion would overflow by 100 if they
    // were added plainly.
    store.write(K::Points, std::numeric_limits<int32_t>::max() - 100);
    Progress::addCompletionPoints(store);
    EXPECT_EQ(store.read(K::Points), std::numeric_limits<int32_t>::max());
    Progress::addPoints(store, 200);
    EXPECT_EQ(store.read(K::Points), std::numeric_limits<int32_t>::max());
    // The lower end is held too: 5 above the minimum, less 200, stops at the minimum.
    store.write(K::Points, std::numeric_limits<int32_t>::min() + 5);
    Progress::addPoints(store, -200);
    EXPECT_EQ(store.read(K::Points), std::numeric_limits<int32_t>::min());
}

// The level just completed, the highest open level before it, and the highest open level expected
// afterwards.
struct UnlockCase {
    int current;
    int unlocked;
    int expected;
};

class UnlockOnCompletion : public testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockOnCompletion, OpensTheNextLevelOnlyFromTheHighestOpenOne) {
    auto c = GetParam();
    eng::MemoryPrefStore store;
    store.write(K::CurentLevel, c.current);
    store.write(K::UnlockedLevel, c.unlocked);
    Progress::unlockNextOnCompletion(store, K::CurentLevel, K::UnlockedLevel);
    EXPECT_EQ(store.read(K::UnlockedLevel), c.expected);
}

// Level 0 of 0 opens 1 and 9 of 9 opens 10. Replaying 3 with 5 open changes nothing, and neither
// does completing 5 when only 3 is open, so the two numbers must be equal for a level to open.
INSTANTIATE_TEST_SUITE_P(Cases, UnlockOnCompletion,
                         testing::Values(UnlockCase{0, 0, 1}, UnlockCase{3, 5, 5}, UnlockCase{9, 9, 10},
                                         UnlockCase{5, 3, 3}));

TEST(Progress, SkipsRaiseTheUnlockedLevelPastTheLast) {
    eng::MemoryPrefStore store;
    store.write(K::UnlockedLevel, 9);
    Progress::unlockOnSkip(store, K::UnlockedLevel);
    Progress::unlockOnSkip(store, K::UnlockedLevel);
    // Two skips take 9 to 10 and then 11. The stored number may pass the last level because
    // unlockedLevel limits it when it is read.
    EXPECT_EQ(store.read(K::UnlockedLevel), 11);
}

TEST(Progress, OwnedMeansExactlyOne) {
    eng::MemoryPrefStore store;
    store.write(K::ownershipKey(K::ShirtOwn, 1), 1);
    // A 2 under an ownership key is not a purchase, and neither is the missing key for index 3.
    store.write(K::ownershipKey(K::ShirtOwn, 2), 2);
    EXPECT_TRUE(Progress::owns(store, K::ShirtOwn, 1));
    EXPECT_FALSE(Progress::owns(store, K::ShirtOwn, 2));
    EXPECT_FALSE(Progress::owns(store, K::ShirtOwn, 3));
}

// A store edited by hand or by an older build: the unlocked level reads as the nearest valid one.
TEST(Progress, AnUnlockedLevelOutOfRangeReadsAsTheNearestValidOne) {
    struct Case {
        int stored, reads, afterCompletingLevel0, afterSkip;  // a completion that opens nothing writes nothing
    };
    // A stored -1 reads as 0, which equals the completed level 0, so 1 is written. A stored 11
    // reads as 10, which differs from 0, so the raw 11 stays. A skip adds one to the value as
    // read, so both 11 and the largest int end at 11.
    for (Case c : {Case{-1, 0, 1, 1},
                   {-2147483647 - 1, 0, 1, 1},
                   {0, 0, 1, 1},
                   {10, 10, 10, 11},
                   {11, 10, 11, 11},
                   {2147483647, 10, 2147483647, 11}}) {
        SCOPED_TRACE(c.stored);
        for (std::string_view key : {K::UnlockedLevel, K::EP2_UnlockedLevel}) {
            eng::MemoryPrefStore store;
            store.write(key, c.stored);
            EXPECT_EQ(Progress::unlockedLevel(store, key), c.reads);
            store.write(K::CurentLevel, 0);
            Progress::unlockNextOnCompletion(store, K::CurentLevel, key);
            EXPECT_EQ(store.read(key), c.afterCompletingLevel0);
            // The completion above may have changed the key, so the raw value is put back before
            // the skip is tried.
            store.write(key, c.stored);
            Progress::unlockOnSkip(store, key);
            EXPECT_EQ(store.read(key), c.afterSkip) << "never wraps round";
        }
    }
}
