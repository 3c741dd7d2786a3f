/*
 * Plays tones and tunes through a real MixerAudio on the disk driver and judges the mixed samples
 * by peak, summed loudness or exact sequence. The fixture opens the mixer first and hooks a
 * MixCapture onto it second, and takes them down in reverse. Tests then listen in one of two ways:
 * playedOut records from before the play call until the sound ends, while queuedThenHeard holds
 * the channels paused until all speech is queued, so that captures can be compared sample by
 * sample. The last two tests build their own mixer, one without a device and one over the shipped
 * assets.
 */
#include "engine/audio/MixerAudio.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/engine/audio/MixCapture.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace eng;
using namespace eng::testing;

namespace {

constexpr int toneAmplitude = 12000;
constexpr double toneSeconds = 0.25;
constexpr double tuneSeconds = 0.2;
// 8 buffers of 512 frames, 4096 frames or about 93 ms at 44100 Hz. A sine crosses zero but never
// stays there that long, so a run of zeros this long means the sound is over.
const size_t settleFrames = 8 * mixBufferFrames;

// The static is filled on the first call, so the files are written once per process and shared by
// the tests. The process id in the folder name keeps test processes that run at the same time from
// writing over each other's files.
fs::path fixtureAssets() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("familyday-audio-" + std::to_string(getpid()));
        fs::create_directories(d / "sounds");
        fs::create_directories(d / "music");
        writeWav((d / "sounds/tone.wav").string(), sine(toneSeconds, mixRate, 440, toneAmplitude), mixRate);
        writeWav((d / "sounds/chime.wav").string(), sine(toneSeconds, mixRate, 660, toneAmplitude), mixRate);
        // Written at half the device rate, so music also goes through a rate conversion on its way
        // to the mix.
        writeWav((d / "music/tune.wav").string(), sine(tuneSeconds, 22050, 330, 10000), 22050);
        // Much quieter than tune.wav (3000 against 10000), so the peak of a capture tells which of
        // the two is playing.
        writeWav((d / "music/quiet.wav").string(), sine(tuneSeconds, 22050, 262, 3000), 22050);
        return d;
    }();
    return dir;
}

class MixerAudioTest : public ::testing::Test {
protected:
    // The driver variables must be set before open(), since SDL reads them when audio starts. If
    // open() fails, the assertion leaves SetUp with capture still null; the test body is skipped
    // but TearDown runs, and resetting a null pointer does nothing.
    void SetUp() override {
        useDiskAudioDriver();
        Log::setQuiet(true);
        audio =
            std::make_unique<MixerAudio>(MixerAudio::Options{fixtureAssets().string(), "", mixRate, mixBufferFrames});
        ASSERT_TRUE(audio->open()) << "SDL's disk audio driver did not open";
        capture = std::make_unique<MixCapture>();
    }
    void TearDown() override {
        // The capture goes first: its destructor unhooks it from the mixer, so the audio thread
        // can't call into a capture that is gone.
        capture.reset();
        audio.reset();
        Log::setQuiet(false);
    }

    // Starts a capture, plays, and waits until the sound has played out: heard to its end or, when
    // it should be silent, no longer playing in the mixer.
    Samples playedOut(const std::function<void()>& play, bool audible) {
        // Armed before play(), so the first buffer of the sound is in the capture.
        capture->restart();
        play();
        if (audible) {
            EXPECT_TRUE(capture->waitFor(MixCapture::soundedThenSilent(settleFrames))) << "the mixer stopped mixing";
            return capture->take();
        }
        // A muted sound can't be waited for by its samples: soundedThenSilent needs a nonzero one
        // and would run into its timeout. So the mixer's own state is polled instead, with the
        // same 20 second bound.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (anythingPlaying() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(anythingPlaying()) << "the sound never ended";
        return capture->take();
    }

    bool anythingPlaying() const {
        for (int c = 0; c < MixerAudio::effectChannels; ++c)
            if (Mix_Playing(c)) return true;
        return Mix_PlayingMusic() || audio->speechPlaying();
    }

    // Queues speech while every channel is paused (paused channels are not mixed), then hears it
    // out from its first sample: what plays is exactly what was queued, however fast the mixer runs.
    Samples queuedThenHeard(const std::function<void()>& queue) {
        // SDL_mixer marks a channel paused with the tick count, so nothing pauses in SDL's first
        // millisecond: wait that out.
        while (SDL_GetTicks() == 0) std::this_thread::yield();
        // -1 addresses all channels. The count below must match the number of speech channels
        // exactly, so an effect channel that was paused too would fail the check.
        Mix_Pause(-1);
        EXPECT_EQ(Mix_Paused(-1), MixerAudio::speechChannels) << "the speech channels did not pause";
        queue();
        EXPECT_TRUE(audio->speechPlaying());
        // Restarted after queueing and before resuming, which drops the silence mixed while the
        // channels were paused; trimmed() removes what silence is left at either end.
        capture->restart();
        Mix_Resume(-1);
        EXPECT_TRUE(capture->waitFor(MixCapture::soundedThenSilent(settleFrames)));
        return trimmed(capture->take());
    }

    std::unique_ptr<MixerAudio> audio;
    std::unique_ptr<MixCapture> capture;
};

// Equal once aligned: rarely (about one run in a hundred under load) the first buffer of a sound is
// mixed before the pause holds and so is missed by the capture; a seam or a clip that should have
// gone still shows as a difference after the start.
bool sameSound(const Samples& a, const Samples& b) {
    // Both captures end at their last nonzero sample, so they are aligned at the end and the extra
    // samples of the longer one are skipped at its start.
    const Samples& longer = a.size() >= b.size() ? a : b;
    const Samples& shorter = a.size() >= b.size() ? b : a;
    // Counted in samples, not frames: the limit is 2 buffers * 2 channels * 512 = 2048. If one
    // capture has 1024 samples more, one buffer was missed, and the shorter must equal the longer
    // from index 1024 on, sample for sample.
    const size_t skipped = longer.size() - shorter.size();
    return skipped <= 2 * 2 * size_t(mixBufferFrames) &&
           std::equal(shorter.begin(), shorter.end(), longer.begin() + long(skipped));
}

struct VolumeCase {
    const char* name;
    AudioGroup played;
    // The first four are set on the mixer; own is passed to playEffect alone, so the music and
    // speech cases leave it at 1.
    float master, effects, music, speech, own;
    double factor;  // of the amplitude at every volume 1
};

// GoogleTest finds this by argument lookup and shows the case's name in its messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

class MixerAudioVolume : public MixerAudioTest, public ::testing::WithParamInterface<VolumeCase> {
protected:
    // Plays the case's sound in its group and returns the capture. It reads only played, own and
    // factor; setting the other volumes is up to the test. A factor above 0 tells playedOut to
    // expect sound, and 0 to wait for the mixer to go idle.
    Samples play(const VolumeCase& c) {
        switch (c.played) {
            case AudioGroup::Effects:
                return playedOut([&] { audio->playEffect("sounds/tone.wav", c.own); }, c.factor > 0);
            case AudioGroup::Music: return playedOut([&] { audio->playMusic("music/tune.wav", false); }, c.factor > 0);
            case AudioGroup::Speech:
                return playedOut([&] { audio->playSpeech("mom", sine(toneSeconds, 22050, 300, toneAmplitude), 22050); },
                                 c.factor > 0);
        }
        return {};
    }
};

// Compares two plays on the same mixer instead of checking against the amplitude in the file, so
// whatever the mixing path does to both cancels out.
TEST_P(MixerAudioVolume, ScalesTheAmplitudeOfWhatIsMixed) {
    const VolumeCase& c = GetParam();
    // The reference. The ones in this case are not applied to the mixer, so it relies on a fresh
    // MixerAudio starting at full volume. The check below keeps a silent reference from making the
    // later comparison meaningless, or its division one by zero.
    const Samples full = play({c.name, c.played, 1, 1, 1, 1, 1, 1});
    ASSERT_GT(peak(full), toneAmplitude / 2) << "the sound did not come out at full volume";

    audio->setMasterVolume(c.master);
    audio->setVolume(AudioGroup::Effects, c.effects);
    audio->setVolume(AudioGroup::Music, c.music);
    audio->setVolume(AudioGroup::Speech, c.speech);
    const Samples scaled = play(c);

    if (c.factor == 0) {
        EXPECT_EQ(peak(scaled), 0) << "a muted group still sounds";
        return;
    }
    // The peak allows one step of rounding: a full peak of 12000 at factor 0.25 must come out
    // between 2999 and 3001. The summed ratio then checks that the whole sound was scaled and not
    // just its loudest sample.
    EXPECT_NEAR(peak(scaled), peak(full) * c.factor, 1.0);
    EXPECT_NEAR(sumAbs(scaled) / sumAbs(full), c.factor, 0.01);
}

// Factors multiply, so half master and half group give 0.5 * 0.5 = 0.25. The cases named
// UntouchedByTheOtherGroups set the other groups to 0 and still expect factor 1. The names become
// test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Groups, MixerAudioVolume,
    ::testing::Values(VolumeCase{"EffectAtHalfMaster", AudioGroup::Effects, 0.5f, 1, 1, 1, 1, 0.5},
                      VolumeCase{"EffectAtHalfGroup", AudioGroup::Effects, 1, 0.5f, 1, 1, 1, 0.5},
                      VolumeCase{"EffectAtHalfItsOwnVolume", AudioGroup::Effects, 1, 1, 1, 1, 0.5f, 0.5},
                      VolumeCase{"EffectAtHalfMasterAndHalfGroup", AudioGroup::Effects, 0.5f, 0.5f, 1, 1, 1, 0.25},
                      VolumeCase{"EffectUntouchedByTheOtherGroups", AudioGroup::Effects, 1, 1, 0, 0, 1, 1},
                      VolumeCase{"EffectMuted", AudioGroup::Effects, 1, 0, 1, 1, 1, 0},
                      VolumeCase{"MusicAtHalfMaster", AudioGroup::Music, 0.5f, 1, 1, 1, 1, 0.5},
                      VolumeCase{"MusicAtHalfGroup", AudioGroup::Music, 1, 1, 0.5f, 1, 1, 0.5},
                      VolumeCase{"MusicUntouchedByTheOtherGroups", AudioGroup::Music, 1, 0, 1, 0, 1, 1},
                      VolumeCase{"MusicMuted", AudioGroup::Music, 1, 1, 0, 1, 1, 0},
                      VolumeCase{"SpeechAtHalfMaster", AudioGroup::Speech, 0.5f, 1, 1, 1, 1, 0.5},
                      VolumeCase{"SpeechAtHalfGroup", AudioGroup::Speech, 1, 1, 1, 0.5f, 1, 0.5},
                      VolumeCase{"SpeechUntouchedByTheOtherGroups", AudioGroup::Speech, 1, 0, 0, 1, 1, 1},
                      VolumeCase{"SpeechMuted", AudioGroup::Speech, 1, 1, 1, 0, 1, 0},
                      VolumeCase{"EverythingMutedByTheMaster", AudioGroup::Speech, 0, 1, 1, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The music loops, so the silence in the middle can't be explained by the tune having ended.
TEST_F(MixerAudioTest, TheMasterVolumeSilencesWhatIsAlreadyPlayingAndBringsItBack) {
    audio->playMusic("music/tune.wav", true);
    capture->restart();
    ASSERT_TRUE(capture->waitFor([](const Samples& s) { return peak(s) > 0; }));

    audio->setMasterVolume(0);
    // Restarting after the volume change throws away the buffers mixed at the old volume, which
    // would otherwise break the check for pure silence.
    capture->restart();
    ASSERT_TRUE(capture->waitFor(MixCapture::atLeast(settleFrames)));
    EXPECT_EQ(peak(capture->take()), 0);

    audio->setMasterVolume(1);
    capture->restart();
    EXPECT_TRUE(capture->waitFor([](const Samples& s) { return peak(s) > 0; }))
        << "the looping music did not come back";
}

TEST_F(MixerAudioTest, MusicLoopsOnlyWhenAsked) {
    // In frames: 3 * 0.2 s * 44100 = 26460. lastTenth below is already in samples, 4410 frames * 2
    // channels = 8820, and covers the last tenth of a second.
    const size_t threeTimesItsLength = size_t(3 * tuneSeconds * mixRate);
    const size_t lastTenth = size_t(0.1 * mixRate) * 2;
    for (bool loop : {true, false}) {
        // Ends the looping tune left by the previous pass, so its sound isn't taken for the start
        // of this one.
        audio->stopMusic();
        capture->restart();
        audio->playMusic("music/tune.wav", loop);
        ASSERT_TRUE(capture->waitFor(MixCapture::soundedFor(threeTimesItsLength)));
        Samples s = capture->take();
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }));
        // Cuts to exactly 0.6 s from the first sound and never pads, as soundedFor made sure there
        // are that many samples. The tail then covers 0.5 s to 0.6 s: the third pass of a loop,
        // but well past the 0.2 s of a tune played once.
        s.resize(threeTimesItsLength * 2);
        const Samples tail(s.end() - lastTenth, s.end());
        EXPECT_EQ(peak(tail) > 0, loop) << (loop ? "looping music stopped" : "music played once kept going");
    }
}

TEST_F(MixerAudioTest, NewMusicReplacesTheOldAndStopLeavesSilence) {
    audio->playMusic("music/tune.wav", true);
    audio->playMusic("music/quiet.wav", true);
    capture->restart();
    // 0.4 s, two full passes of the quiet tune, so its loudest sample is in the capture.
    ASSERT_TRUE(capture->waitFor(MixCapture::atLeast(size_t(2 * tuneSeconds * mixRate))));
    const int quietPeak = peak(capture->take());
    EXPECT_GT(quietPeak, 0);
    // The limit lies just above the quiet tune's 3000 and far below the first tune's 10000.
    EXPECT_LT(quietPeak, 3500) << "the first tune still plays under the second";

    audio->stopMusic();
    capture->restart();
    ASSERT_TRUE(capture->waitFor(MixCapture::atLeast(settleFrames)));
    EXPECT_EQ(peak(capture->take()), 0);
}

TEST_F(MixerAudioTest, ANewClipOnAVoiceReplacesItsOldOneWhileOtherVoicesPlayAlong) {
    const auto longClip = sine(2.0, 22050, 300, 8000);
    const auto shortClip = sine(0.1, 22050, 440, 5000);
    const Samples alone = queuedThenHeard([&] { audio->playSpeech("mom", shortClip, 22050); });
    // Both clips are queued before anything is heard. Were the long clip mixed in or played first,
    // the capture would differ from the short clip alone, or be longer by far more than sameSound
    // allows.
    const Samples replaced = queuedThenHeard([&] {
        audio->playSpeech("mom", longClip, 22050);
        audio->playSpeech("mom", shortClip, 22050);
    });
    // Guards the comparison: two silent captures would be equal as well.
    ASSERT_GT(peak(alone), 4000);
    EXPECT_TRUE(sameSound(replaced, alone)) << "the replaced two-second clip still sounds";
    EXPECT_FALSE(audio->speechPlaying());

    const Samples together = queuedThenHeard([&] {
        audio->playSpeech("mom", sine(0.3, 22050, 300, 8000), 22050);
        audio->playSpeech("dad", sine(0.3, 22050, 440, 5000), 22050);
    });
    // The clips reach 8000 and 5000, so neither gets past 10000 alone; together they can come
    // close to 13000.
    EXPECT_GT(peak(together), 10000) << "two voices did not sound together";
}

TEST_F(MixerAudioTest, PiecesOfASpeechClipPlayAsOneClipWithoutASeam) {
    const std::vector<int16_t> whole = sine(0.3, 22050, 300, 9000);
    const Samples one = queuedThenHeard([&] { audio->playSpeech("mom", whole, 22050); });
    const Samples pieces = queuedThenHeard([&] {
        // Pieces of 1001, 1 and 2998 samples and the rest: odd lengths and a single sample. The
        // clip is at 22050 Hz and the device at 44100, so a conversion begun anew for each piece
        // would show at the joins.
        const size_t cuts[] = {0, 1001, 1002, 4000, whole.size()};
        for (size_t i = 0; i + 1 < std::size(cuts); ++i) {
            std::vector<int16_t> piece(whole.begin() + long(cuts[i]), whole.begin() + long(cuts[i + 1]));
            // Only the first piece may use playSpeech, which would replace what the voice already
            // has queued.
            if (i == 0)
                audio->playSpeech("mom", piece, 22050);
            else
                audio->appendSpeech("mom", piece, 22050);
        }
    });
    ASSERT_GT(peak(one), 8000);
    EXPECT_TRUE(sameSound(one, pieces)) << "the pieces do not join up";
    EXPECT_FALSE(audio->speechPlaying());
}

TEST_F(MixerAudioTest, AnUnreadableFileIsOneLogLineAndSilence) {
    testsupport::TestServices doubles;
    const Samples s = playedOut(
        [&] {
            // Asked for twice on purpose: three failing calls must give two log lines, one for
            // each file.
            audio->playEffect("sounds/missing.ogg");
            audio->playEffect("sounds/missing.ogg");
            audio->playMusic("music/missing.ogg");
        },
        false);
    const auto lines = doubles.trace.capturedOfType("log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0]["text"].get<std::string>().find("sounds/missing.ogg"), std::string::npos);
    EXPECT_NE(lines[1]["text"].get<std::string>().find("music/missing.ogg"), std::string::npos);
    EXPECT_EQ(peak(s), 0);
}

// Each effect is decoded once and kept; the music is held only while it is the music.
TEST_F(MixerAudioTest, LoadedSoundsCountEachEffectOnceAndOnlyTheCurrentMusic) {
    EXPECT_EQ(audio->loadedSounds(), 0u);
    audio->playEffect("sounds/tone.wav");
    audio->playEffect("sounds/tone.wav");
    EXPECT_EQ(audio->loadedSounds(), 1u);
    audio->playMusic("music/tune.wav");
    EXPECT_EQ(audio->loadedSounds(), 2u);
    audio->playMusic("music/quiet.wav");
    EXPECT_EQ(audio->loadedSounds(), 2u) << "the old music is still held";
    audio->playEffect("sounds/missing.ogg");
    audio->playMusic("music/missing.ogg");
    // Only tone.wav is left. The missing tune took quiet.wav's place without being held itself,
    // and the missing effect was not counted.
    EXPECT_EQ(audio->loadedSounds(), 1u) << "a file that did not load counts, or the music it replaced does";
    audio->playMusic("music/tune.wav");
    audio->stopMusic();
    EXPECT_EQ(audio->loadedSounds(), 1u);
    audio->preloadEffect("sounds/chime.wav");
    EXPECT_EQ(audio->loadedSounds(), 2u) << "a preloaded effect is held before its first play";
    audio->playEffect("sounds/chime.wav");
    EXPECT_EQ(audio->loadedSounds(), 2u);
}

// With a driver name SDL doesn't know, open() fails, and the calls after it must do nothing and
// log nothing more.
TEST(MixerAudioWithoutDevice, IsOneLogLineAndEveryCallIsSilentButVolumesAreKept) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log::setQuiet(true);
    testsupport::TestServices doubles;
    {
        MixerAudio audio({fixtureAssets().string(), "", mixRate, mixBufferFrames});
        EXPECT_FALSE(audio.open());
        audio.playEffect("sounds/tone.wav");
        audio.playMusic("music/tune.wav");
        audio.playSpeech("mom", sine(0.1, 22050, 300, 8000), 22050);
        audio.stopMusic();
        EXPECT_FALSE(audio.speechPlaying());
        audio.setVolume(AudioGroup::Music, 0.3f);
        // Out of range on purpose: 2 is held to 1 and -1 to 0, as the reads below expect.
        audio.setVolume(AudioGroup::Speech, 2);
        audio.setMasterVolume(-1);
        EXPECT_FLOAT_EQ(audio.volume(AudioGroup::Music), 0.3f);
        EXPECT_FLOAT_EQ(audio.volume(AudioGroup::Speech), 1);
        EXPECT_FLOAT_EQ(audio.masterVolume(), 0);
    }
    // Counted after the inner block has destroyed the mixer, so a line logged during its teardown
    // would count too.
    EXPECT_EQ(doubles.trace.capturedOfType("log").size(), 1u);
    Log::setQuiet(false);
}

TEST(ShippedSounds, AllLoadSoundAndStayBelowClipping) {
    // Needed here as well, since the test above leaves a driver name in the environment that can't
    // be opened.
    useDiskAudioDriver();
    MixerAudio audio({FAMILYDAY_SOURCE_ASSETS, "", mixRate, mixBufferFrames});
    // Mix_LoadWAV converts to the format of the open device, so the mixer must be open before the
    // loop below reads chunks as 16-bit stereo.
    ASSERT_TRUE(audio.open());
    const std::set<std::string> expected = {"sounds/click.ogg",      "sounds/chore_done.ogg", "sounds/win.ogg",
                                            "sounds/fail.ogg",       "sounds/baby_cry.ogg",   "sounds/baby_coo.ogg",
                                            "sounds/car_engine.ogg", "sounds/car_horn.ogg",   "sounds/footstep.ogg",
                                            "music/menu.ogg",        "music/level.ogg"};
    std::set<std::string> found;
    for (const char* folder : {"sounds", "music"})
        for (const auto& entry : fs::directory_iterator(fs::path(FAMILYDAY_SOURCE_ASSETS) / folder))
            if (entry.path().extension() == ".ogg")
                found.insert(std::string(folder) + "/" + entry.path().filename().string());
    // Equality of the sets works both ways: a listed file that is gone fails, and so does a new
    // .ogg that nobody added to the list.
    EXPECT_EQ(found, expected);

    for (const std::string& file : found) {
        SCOPED_TRACE(file);
        Mix_Chunk* chunk = Mix_LoadWAV((std::string(FAMILYDAY_SOURCE_ASSETS) + "/" + file).c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // Copies the samples out, so the chunk can be freed before the checks. alen is in bytes,
        // hence the cast after the addition.
        const Samples s(reinterpret_cast<int16_t*>(chunk->abuf), reinterpret_cast<int16_t*>(chunk->abuf + chunk->alen));
        Mix_FreeChunk(chunk);
        const double seconds = double(s.size()) / 2 / mixRate;
        EXPECT_LT(peak(s), int(0.9 * 32767)) << "too close to clipping";
        EXPECT_GT(peak(s), int(0.1 * 32767)) << "barely audible";
        if (file.starts_with("music/")) {
            EXPECT_GE(seconds, 20);
            EXPECT_LE(seconds, 40);
        } else {
            EXPECT_LT(seconds, 5);
        }
        if (file.starts_with("music/") || file == "sounds/car_engine.ogg") {
            // A loop clicks where its end jumps to its start by more than the sound ever steps.
            std::vector<int> steps;
            // Stepping by two compares each sample with the one before it in the same channel.
            for (size_t i = 2; i < s.size(); i += 2) steps.push_back(std::abs(s[i] - s[i - 2]));
            std::sort(steps.begin(), steps.end());
            // The jump from the last frame to the first is held to the 99th percentile of the
            // steps: with 1000 steps, the sorted one at index 990. A few unusually large steps
            // therefore don't raise the limit.
            EXPECT_LE(std::abs(s[0] - s[s.size() - 2]), steps[steps.size() * 99 / 100])
                << "the loop clicks at its seam";
        }
    }
}

}  // namespace
