/*
 * Feeds sentences to EspeakSpeech and checks the clips that it hands to the audio side. Synthesis
 * runs on a thread of its own, so the tests poll with a time limit until the clips turn up as
 * Speech calls in RecordingAudio. There a clip counts as playing until finishSpeech is called,
 * which lets a test decide when playback ends. The last test puts the real mixer in its place and
 * examines the mixed output. Tests that need voice data are skipped when available() is false.
 */
#include "engine/speech/EspeakSpeech.h"

#include "engine/audio/RecordingAudio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/speech/RecordingSpeech.h"
#include "tests/engine/audio/MixCapture.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace eng;
using namespace eng::testing;

namespace {

// The bounded wait on the synthesis thread that these tests cannot avoid.
bool eventually(const std::function<bool()>& done) {
    // The steady clock is not moved by changes to the system time. The limit matters only for a
    // failure, since a condition that comes true is noticed at the next poll, about a millisecond
    // later.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns copies in the order of recording, so a result stays as it was while further clips
// arrive.
std::vector<RecordingAudio::Call> speechCalls(const RecordingAudio& audio) {
    std::vector<RecordingAudio::Call> out;
    for (auto& call : audio.calls())
        if (call.kind == RecordingAudio::Call::Speech) out.push_back(call);
    return out;
}

// Lets every clip "finish playing" until nothing is left to synthesise.
bool allSpoken(EspeakSpeech& speech, RecordingAudio& audio) {
    return eventually([&] {
        // This has to be repeated on each poll: a clip that arrives after one call would otherwise
        // count as playing for good, and speaking() would never turn false.
        audio.finishSpeech();
        return !speech.speaking();
    });
}

constexpr const char* noDataMessage = "espeak-ng voice data is not installed here (package espeak-ng-data)";

TEST(SpeechVoices, GameNamesMapToEnglishVoicesAndOtherNamesPassUnchanged) {
    const struct {
        const char* name;
        const char* voice;
    } cases[] = {
        {"Zira", "en-us+f3"},
        {"Microsoft David Desktop", "en-us+m3"},
        {"Microsoft Hazel Desktop", "Microsoft Hazel Desktop"},
        {"en-gb", "en-gb"},
        {"", ""},
    };
    RecordingSpeech recording;
    for (const auto& c : cases) {
        EXPECT_EQ(EspeakSpeech::voiceFor(c.name), c.voice) << c.name;
        // The recording version has to map names just as the real one does, or tests that use it
        // would see different voice names.
        EXPECT_EQ(recording.findVoice(c.name), c.voice) << c.name;
    }
}

TEST(EspeakSpeech, SpeaksEveryVoiceIntoSamplesOnTheSpeechChannels) {
    RecordingAudio audio;
    EspeakSpeech speech(audio);
    if (!speech.available()) GTEST_SKIP() << noDataMessage;

    const std::string voices[] = {speech.findVoice("Zira"), speech.findVoice("Microsoft David Desktop"),
                                  speech.findVoice("A Voice Nobody Has")};
    // All three are queued without waiting, and three clips must come out: sentences on different
    // voices don't replace one another, and a name with no matching voice is still spoken.
    for (const auto& voice : voices) speech.speak(voice, "Good morning! Time to wake the baby.");
    EXPECT_TRUE(speech.speaking());
    ASSERT_TRUE(eventually([&] { return speechCalls(audio).size() == 3; }));
    // speaking() covers playback as well as synthesis. All clips have been made by now, but none
    // has been told to finish.
    EXPECT_TRUE(speech.speaking()) << "speaking ended before the clips finished playing";
    ASSERT_TRUE(allSpoken(speech, audio));

    const auto calls = speechCalls(audio);
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(voices[i]);
        EXPECT_EQ(calls[i].name, voices[i]);
        EXPECT_EQ(calls[i].rate, speech.sampleRate());
        // The rate is in samples per second, so half of it is half a second of sound.
        EXPECT_GT(calls[i].samples.size(), size_t(calls[i].rate) / 2) << "less than half a second of speech";
        int peak = 0;
        for (int16_t s : calls[i].samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 2000) << "the clip is silent";
    }
    EXPECT_NE(calls[0].samples, calls[1].samples) << "the female and the male voice sound the same";
}

TEST(EspeakSpeech, ANewSentenceOnAVoiceReplacesTheOneStillBeingSynthesised) {
    RecordingAudio audio;
    EspeakSpeech speech(audio);
    if (!speech.available()) GTEST_SKIP() << noDataMessage;

    std::string longText;
    // Makes the text long enough to pass the 60 second limit below if it were spoken in full, so a
    // clip under that limit shows that it was cut off or replaced.
    for (int i = 0; i < 40; ++i) longText += "This sentence goes on and on about the washing and the shopping. ";
    speech.speak("en-us+f3", longText);
    speech.speak("en-us+f3", "Stop.");
    speech.speak("en-us+m3", "Hello.");
    ASSERT_TRUE(allSpoken(speech, audio));

    const auto calls = speechCalls(audio);
    ASSERT_FALSE(calls.empty());
    std::vector<size_t> momClips;
    bool dadSpoke = false;
    for (const auto& call : calls) {
        if (call.name == "en-us+f3") momClips.push_back(call.samples.size());
        dadSpoke = dadSpoke || call.name == "en-us+m3";
    }
    EXPECT_TRUE(dadSpoke) << "replacing one voice's sentence silenced another voice";
    ASSERT_FALSE(momClips.empty());
    // How much of the long text gets out depends on thread timing, so the number of clips on this
    // voice is left open. What must hold is that the last one is short, under three seconds, and
    // so is the replacement.
    EXPECT_LT(momClips.back(), size_t(speech.sampleRate()) * 3) << "the long sentence came after the short one";
    for (size_t size : momClips)
        EXPECT_LT(size, size_t(speech.sampleRate()) * 60) << "the replaced sentence was spoken in full";

    // An empty sentence still replaces what the voice said last, so the newest clip has to be
    // close to silence, with samples below 100 in size.
    speech.speak("en-us+f3", "");
    ASSERT_TRUE(allSpoken(speech, audio));
    const std::vector<int16_t> last = speechCalls(audio).back().samples;
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](int16_t s) { return std::abs(int(s)) < 100; }))
        << "an empty sentence left the last one playing";
}

TEST(EspeakSpeech, MissingVoiceDataIsOneLogLineAndSilence) {
    // Quiet mode is shared by the whole process, so it is switched back at the end of the test.
    Log::setQuiet(true);
    testsupport::TestServices doubles;
    RecordingAudio audio;
    {
        // The inner block destroys the synthesiser before the log lines are counted, so a second
        // line written on shutdown would fail the test as well.
        EspeakSpeech speech(audio, {"/nonexistent/espeak-data-folder"});
        EXPECT_FALSE(speech.available());
        // Without voice data speak() does nothing: no clip is pending afterwards and the audio
        // side is never called.
        speech.speak(speech.findVoice("Zira"), "Hello.");
        EXPECT_FALSE(speech.speaking());
    }
    EXPECT_EQ(doubles.trace.capturedOfType("log").size(), 1u);
    EXPECT_TRUE(audio.calls().empty());
    Log::setQuiet(false);
}

TEST(EspeakSpeech, SpeechComesOutOfTheMixer) {
    // The driver has to be chosen before open() starts the mixer.
    useDiskAudioDriver();
    MixerAudio audio({"", "", mixRate, mixBufferFrames});
    ASSERT_TRUE(audio.open());
    EspeakSpeech speech(audio);
    if (!speech.available()) GTEST_SKIP() << noDataMessage;
    MixCapture capture;
    capture.restart();
    speech.speak(speech.findVoice("Zira"), "Well done!");
    // Waits for sound followed by a silent stretch of eight mix buffers, so that the capture holds
    // the clip to its end.
    EXPECT_TRUE(capture.waitFor(MixCapture::soundedThenSilent(8 * mixBufferFrames)));
    EXPECT_GT(peak(capture.take()), 1000);
    // Nothing calls finishSpeech here; the mixer itself has to report that the clip has ended.
    EXPECT_TRUE(eventually([&] { return !speech.speaking(); }));
}

}  // namespace
