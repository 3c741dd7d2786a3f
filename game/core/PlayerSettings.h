#pragma once
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"

// The player's own settings, kept in the progress store under the Settings_ keys of ProgressKeys:
// the music, sounds and speech volumes in percent and the speech and fullscreen switches.
struct PlayerSettings {
    static constexpr int maxVolume = 100;
    static constexpr int volumeStep = 10;  // one press of the panel's - or +

    int musicVolume = 70;
    int soundVolume = 100;
    int speechVolume = 100;
    bool speech = true;
    bool fullscreen = false;

    // Absent keys read as the defaults above; a stored value out of range is held to the nearest
    // valid one (a volume to 0..100, a switch to 0 or 1).
    static PlayerSettings load(const eng::PrefStore& store);
    void save(eng::PrefStore& store) const;
    // The volumes to the audio groups (speech off silences the speech group) and fullscreen to
    // the device. No audio: nothing to set.
    void apply(const eng::Services& services) const;

    bool operator==(const PlayerSettings&) const = default;
};
