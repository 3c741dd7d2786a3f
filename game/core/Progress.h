#pragma once
#include "engine/platform/PrefStore.h"

#include <string_view>

// The progress rules that both episodes share. Each reads the store anew at the call.
namespace Progress {

inline constexpr int pointsPerLevel = 200;
inline constexpr int levelsPerEpisode = 10;

// The unlocked level under `unlockedKey`, read as the nearest valid value: below 0 is 0 (only the
// first level open), above `levelsPerEpisode` (every level open) is `levelsPerEpisode`.
int unlockedLevel(const eng::PrefStore& store, std::string_view unlockedKey);

// Completing a level: a store that never held "Points" starts at 200, then 200 more are added,
// so the first completion ever leaves 400.
void addCompletionPoints(eng::PrefStore& store);

// Adds to "Points", held at the largest value the store can keep instead of wrapping round.
void addPoints(eng::PrefStore& store, int amount);

// Completing the level under `currentKey` opens the next one only when it is the highest open one.
void unlockNextOnCompletion(eng::PrefStore& store, std::string_view currentKey, std::string_view unlockedKey);

// Skipping adds 1 to the unlocked level without comparing it with the current one (so it can pass
// the last level), to the value as read above.
void unlockOnSkip(eng::PrefStore& store, std::string_view unlockedKey);

// Whether the player owns item `index` of the category with this ownership prefix (1 means owned).
bool owns(const eng::PrefStore& store, std::string_view ownershipPrefix, int index);

}  // namespace Progress
