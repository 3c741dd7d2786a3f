/*
 * Reads the cue table from its JSON asset, with an empty table as the fallback for every data
 * error.
 */
#include "content/GameSounds.h"

#include "content/Assets.h"

eng::SoundCueTable loadSoundCues() {
    constexpr const char* file = "sounds/cues.json";
    auto root = Assets::read(file);
    if (!root) return {};
    try {
        return eng::SoundCueTable::read(*root);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        return {};
    }
}
