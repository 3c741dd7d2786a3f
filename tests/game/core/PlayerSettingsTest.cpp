/*
 * Saves and loads player settings through an in-memory preference store, then applies them to test
 * services and reads the outcome back from the recorded audio and the device. The table-driven
 * tests build a fresh store or set of services for each row, so a value left by one row can't hide
 * a failure in the next. Loading has to cope with an empty store and with numbers outside the
 * valid range, and saving must leave the progress keys alone.
 */
#include "engine/audio/RecordingAudio.h"
#include "game/core/PlayerSettings.h"
#include "game/core/ProgressKeys.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

TEST(PlayerSettings, AFreshStoreReadsAsTheDefaults) {
    eng::MemoryPrefStore store;
    // With no key present, load has to fall back to the same values that a default-constructed
    // PlayerSettings holds, so a changed default must reach both.
    EXPECT_EQ(PlayerSettings::load(store), PlayerSettings{});
}

TEST(PlayerSettings, EverySettingRoundTripsThroughTheStore) {
    // Rows three and four give the three volumes different values and set the two flags opposite
    // ways, so a pair of swapped keys would show as a mismatch.
    const PlayerSettings cases[] = {
        {0, 0, 0, false, false},
        {100, 100, 100, true, true},
        {30, 70, 50, false, true},
        {5, 95, 1, true, false},
    };
    for (const PlayerSettings& c : cases) {
        eng::MemoryPrefStore store;
        c.save(store);
        EXPECT_EQ(PlayerSettings::load(store), c) << c.musicVolume << " " << c.soundVolume << " " << c.speechVolume;
    }
}

TEST(PlayerSettings, KeysAreTheirOwnAndNoOtherKeyIsWritten) {
    eng::MemoryPrefStore store;
    PlayerSettings{}.save(store);
    // Presence is tested with has because a missing key reads as 0, which could pass for a stored
    // value.
    for (std::string_view key :
         {ProgressKeys::Settings_MusicVolume, ProgressKeys::Settings_SoundVolume, ProgressKeys::Settings_SpeechVolume,
          ProgressKeys::Settings_Speech, ProgressKeys::Settings_Fullscreen})
        EXPECT_TRUE(store.has(key)) << key;
    for (std::string_view key : {ProgressKeys::CurentLevel, ProgressKeys::Points, ProgressKeys::banner})
        EXPECT_FALSE(store.has(key)) << key;
}

TEST(PlayerSettings, OutOfRangeStoredValuesAreHeldToTheNearestValidOne) {
    struct Case {
        std::string_view key;
        int stored;
        // Exactly one of volume and flag is set in a row; the null one tells the check below which
        // kind of member to read.
        int PlayerSettings::*volume;
        bool PlayerSettings::*flag;
        int expected;
    } cases[] = {
        {ProgressKeys::Settings_MusicVolume, -40, &PlayerSettings::musicVolume, nullptr, 0},
        {ProgressKeys::Settings_MusicVolume, 250, &PlayerSettings::musicVolume, nullptr, 100},
        {ProgressKeys::Settings_SoundVolume, INT32_MIN, &PlayerSettings::soundVolume, nullptr, 0},
        {ProgressKeys::Settings_SpeechVolume, INT32_MAX, &PlayerSettings::speechVolume, nullptr, 100},
        {ProgressKeys::Settings_Speech, 7, nullptr, &PlayerSettings::speech, 1},
        {ProgressKeys::Settings_Speech, -1, nullptr, &PlayerSettings::speech, 0},
        {ProgressKeys::Settings_Fullscreen, 2, nullptr, &PlayerSettings::fullscreen, 1},
        {ProgressKeys::Settings_Fullscreen, -3, nullptr, &PlayerSettings::fullscreen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        eng::MemoryPrefStore store;
        store.write(c.key, c.stored);
        PlayerSettings s = PlayerSettings::load(store);
        // Flags are compared as 0 or 1. A stored 7 gives true but -1 gives false, so a negative
        // number must not count as "non-zero, therefore on".
        EXPECT_EQ(c.volume ? s.*c.volume : int(s.*c.flag), c.expected);
        EXPECT_EQ(store.read(c.key), c.stored) << "reading leaves the store as it was";
    }
}

TEST(PlayerSettings, ApplyingSetsTheAudioGroupsAndTheDevicesFullscreen) {
    struct Case {
        PlayerSettings settings;
        // Volumes are kept as 0 to 100 and reach the audio as fractions, so 70 becomes 0.7.
        float music, effects, speech;
    } cases[] = {
        {{70, 100, 100, true, false}, 0.7f, 1.0f, 1.0f},
        {{0, 40, 60, true, true}, 0.0f, 0.4f, 0.6f},
        {{100, 0, 80, false, false}, 1.0f, 0.0f, 0.0f},  // speech off silences it, whatever its volume
    };
    for (const Case& c : cases) {
        eng::RecordingAudio audio;
        testsupport::TestServices doubles(true, &audio);
        c.settings.apply(doubles.services);
        EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Music), c.music);
        EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Effects), c.effects);
        EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Speech), c.speech);
        EXPECT_FLOAT_EQ(audio.masterVolume(), 1) << "the game's own pause volume is left alone";
        EXPECT_EQ(doubles.device.fullscreen(), c.settings.fullscreen);
    }
}

TEST(PlayerSettings, ApplyingWithoutSoundOnlySwitchesTheScreen) {
    // No audio object is passed in here, so apply has to reach the screen without one.
    testsupport::TestServices doubles;
    PlayerSettings{50, 50, 50, true, true}.apply(doubles.services);
    EXPECT_TRUE(doubles.device.fullscreen());
}

}  // namespace
