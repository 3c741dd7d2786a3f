// From a speak call to the first sample of that sentence: synthesis alone (its first piece reaching the
// audio), and the whole way through the mixer on a device that consumes buffers in real time.
#include "engine/audio/MixerAudio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/core/Log.h"
#include "engine/speech/EspeakSpeech.h"

#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace eng;
using Clock = std::chrono::steady_clock;

namespace {

const char* const sentences[] = {
    "Well done!",
    "The baby is crying again, can you pick her up and bring her to the kitchen, please?",
};

void waitUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void SpeakToFirstPiece(benchmark::State& state) {
    RecordingAudio audio;
    EspeakSpeech speech(audio);
    if (!speech.available()) {
        state.SkipWithError("espeak-ng voice data is not installed");
        return;
    }
    const std::string voice = speech.findVoice("Zira");
    const char* text = sentences[state.range(0)];
    for (auto _ : state) {
        const size_t before = audio.calls().size();
        const auto start = Clock::now();
        speech.speak(voice, text);
        waitUntil([&] { return audio.calls().size() > before; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        waitUntil([&] {
            audio.finishSpeech();
            return !speech.speaking();
        });
    }
}
BENCHMARK(SpeakToFirstPiece)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::atomic<bool> armed{false};
std::atomic<Clock::rep> firstSound{0};

void onMix(void*, Uint8* stream, int len) {
    if (!armed) return;
    auto* s = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i)
        if (s[i] != 0) {
            firstSound = Clock::now().time_since_epoch().count();
            armed = false;
            return;
        }
}

void SpeakToFirstMixedSample(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    unsetenv("SDL_DISKAUDIODELAY");  // the disk device then takes buffers at the pace of real playback
    Log::setQuiet(true);
    MixerAudio audio({"", "", 44100, int(state.range(1))});
    EspeakSpeech speech(audio);
    if (!audio.open() || !speech.available()) {
        state.SkipWithError("no disk audio device or no espeak-ng voice data");
        return;
    }
    Mix_SetPostMix(&onMix, nullptr);
    const std::string voice = speech.findVoice("Zira");
    const char* text = sentences[state.range(0)];
    for (auto _ : state) {
        firstSound = 0;
        armed = true;
        const auto start = Clock::now();
        speech.speak(voice, text);
        waitUntil([] { return firstSound != 0; });
        const auto heard = Clock::time_point(Clock::duration(firstSound.load()));
        state.SetIterationTime(std::chrono::duration<double>(heard - start).count());
        // Stop the sentence and silence the voice before the next round, rather than hear it out.
        speech.speak(voice, " ");
        waitUntil([&] {
            audio.playSpeech(voice, {}, speech.sampleRate());
            return !speech.speaking();
        });
    }
    Mix_SetPostMix(nullptr, nullptr);
}
BENCHMARK(SpeakToFirstMixedSample)
    ->ArgsProduct({{0, 1}, {512, 1024}})
    ->ArgNames({"sentence", "bufferFrames"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
