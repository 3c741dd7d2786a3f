/*
 * Moves the player's settings between the progress store, this struct and the running services.
 * load(), save() and apply() do not call one another, so a changed setting lasts only if the
 * caller saves it and takes effect only if the caller applies it.
 */
#include "game/core/PlayerSettings.h"

#include "engine/audio/Audio.h"
#include "engine/platform/Device.h"
#include "game/core/ProgressKeys.h"

#include <algorithm>
#include <string_view>

namespace {
// With `most` 100, a stored 130 reads as 100 and -5 as 0; the fallback is returned unclamped.
int stored(const eng::PrefStore& store, std::string_view key, int fallback, int most) {
    return store.has(key) ? std::clamp(store.read(key), 0, most) : fallback;
}
// The cast comes before the division, since 70 / 100 in integers would be 0, not 0.7.
float gain(int percent) { return static_cast<float>(percent) / PlayerSettings::maxVolume; }
}  // namespace

PlayerSettings PlayerSettings::load(const eng::PrefStore& store) {
    using namespace ProgressKeys;
    PlayerSettings s;
    s.musicVolume = stored(store, Settings_MusicVolume, s.musicVolume, maxVolume);
    s.soundVolume = stored(store, Settings_SoundVolume, s.soundVolume, maxVolume);
    s.speechVolume = stored(store, Settings_SpeechVolume, s.speechVolume, maxVolume);
    s.speech = stored(store, Settings_Speech, s.speech, 1) == 1;
    s.fullscreen = stored(store, Settings_Fullscreen, s.fullscreen, 1) == 1;
    return s;
}

void PlayerSettings::save(eng::PrefStore& store) const {
    using namespace ProgressKeys;
    store.write(Settings_MusicVolume, musicVolume);
    store.write(Settings_SoundVolume, soundVolume);
    store.write(Settings_SpeechVolume, speechVolume);
    store.write(Settings_Speech, speech ? 1 : 0);
    store.write(Settings_Fullscreen, fullscreen ? 1 : 0);
}

void PlayerSettings::apply(const eng::Services& services) const {
    if (eng::Audio* audio = services.audio()) {
        audio->setVolume(eng::AudioGroup::Music, gain(musicVolume));
        audio->setVolume(eng::AudioGroup::Effects, gain(soundVolume));
        // speechVolume itself is kept, so turning speech back on restores the old level.
        audio->setVolume(eng::AudioGroup::Speech, speech ? gain(speechVolume) : 0);
    }
    services.device().setFullscreen(fullscreen);
}
