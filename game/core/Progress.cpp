#include "game/core/Progress.h"

#include "game/core/ProgressKeys.h"

namespace Progress {

void addCompletionPoints(eng::PrefStore& store) {
    if (!store.has(ProgressKeys::Points)) store.write(ProgressKeys::Points, pointsPerLevel);
    store.write(ProgressKeys::Points, store.read(ProgressKeys::Points) + pointsPerLevel);
}

void unlockNextOnCompletion(eng::PrefStore& store, std::string_view currentKey, std::string_view unlockedKey) {
    if (store.read(currentKey) == store.read(unlockedKey)) store.write(unlockedKey, store.read(unlockedKey) + 1);
}

void unlockOnSkip(eng::PrefStore& store, std::string_view unlockedKey) {
    store.write(unlockedKey, store.read(unlockedKey) + 1);
}

bool owns(const eng::PrefStore& store, std::string_view ownershipPrefix, int index) {
    return store.read(ProgressKeys::ownershipKey(ownershipPrefix, index)) == 1;
}

}  // namespace Progress
