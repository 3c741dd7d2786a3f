#pragma once
#include "engine/audio/SoundCues.h"

// The game's sound cue table, assets/sounds/cues.json. A file that cannot be read or holds a bad
// field is one error line and an empty table: the game goes on, silent.
eng::SoundCueTable loadSoundCues();
