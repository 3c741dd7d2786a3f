/*
 * Applies the points, unlock and ownership rules straight to the progress store, keeping no state
 * of its own. Both unlock rules count on from the clamped level, not the raw stored one.
 */
#include "game/core/Progress.h"

#include "game/core/ProgressKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Progress {

int unlockedLevel(const eng::PrefStore& store, std::string_view unlockedKey) {
    return std::clamp(store.read(unlockedKey), 0, levelsPerEpisode);
}

void addCompletionPoints(eng::PrefStore& store) {
    if (!store.has(ProgressKeys::Points)) store.write(ProgressKeys::Points, pointsPerLevel);
    addPoints(store, pointsPerLevel);
}

void addPoints(eng::PrefStore& store, int amount) {
    // Summed in 64 bits, because overflow in int would be undefined behaviour.
    const int64_t sum = int64_t(store.read(ProgressKeys::Points)) + amount;
    const int64_t held =
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    store.write(ProgressKeys::Points, static_cast<int>(held));
}

void unlockNextOnCompletion(eng::PrefStore& store, std::string_view currentKey, std::string_view unlockedKey) {
    int unlocked = unlockedLevel(store, unlockedKey);
    // With 3 unlocked, completing level 3 writes 4, while replaying level 1 writes nothing.
    if (store.read(currentKey) == unlocked) store.write(unlockedKey, unlocked + 1);
}

void unlockOnSkip(eng::PrefStore& store, std::string_view unlockedKey) {
    // A stored 25 reads as 10, so a skip writes 11.
    store.write(unlockedKey, unlockedLevel(store, unlockedKey) + 1);
}

bool owns(const eng::PrefStore& store, std::string_view ownershipPrefix, int index) {
    return store.read(ProgressKeys::ownershipKey(ownershipPrefix, index)) == 1;
}

}  // namespace Progress
