// From a speak call to the first sample of that sentence: synthesis alone (its first piece reaching
// the audio), and the whole way through the mixer on a device that consumes buffers in real time.
#include "engine/audio/MixerAudio.h"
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

// A short and a long sentence; the first argument of each benchmark is an index into this list.
const char* const sentences[] = {
    "Well done!",
    "The baby is crying again, can you pick her up and bring her to the kitchen, please?",
};

// The 50 microsecond sleep does not blur the results: the times come from stamps taken where the
// sound arrives, not from when this loop notices them.
void waitUntil(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// Notes when the first piece of speech arrives and passes everything on to `inner` (if any).
class TimingAudio : public Audio {
public:
    // `inner` is not owned and must outlive this object. It may be null only if nothing but the
    // speech calls is used, since the others forward without a check.
    explicit TimingAudio(Audio* inner) : inner_(inner) {}
    // Clock ticks, with 0 for "nothing yet", so each round must store 0 before it speaks. Atomic
    // because the benchmark polls it while speech is being delivered.
    std::atomic<Clock::rep> firstPiece{0};

    void playEffect(const std::string& file, float volume) override { inner_->playEffect(file, volume); }
    void playMusic(const std::string& file, bool loop) override { inner_->playMusic(file, loop); }
    void stopMusic() override { inner_->stopMusic(); }
    void playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override {
        // Stamped before the samples are moved on, while the vector can still be checked for being
        // empty.
        stamp(samples);
        if (inner_) inner_->playSpeech(voice, std::move(samples), rate);
    }
    void appendSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override {
        stamp(samples);
        if (inner_) inner_->appendSpeech(voice, std::move(samples), rate);
    }
    bool speechPlaying() const override { return inner_ && inner_->speechPlaying(); }
    void setVolume(AudioGroup group, float volume) override { inner_->setVolume(group, volume); }
    float volume(AudioGroup group) const override { return inner_->volume(group); }
    void setMasterVolume(float volume) override { inner_->setMasterVolume(volume); }
    float masterVolume() const override { return inner_->masterVolume(); }

private:
    void stamp(const std::vector<int16_t>& samples) {
        // Only the first piece with samples counts; later ones leave the stamp alone until it is
        // reset to 0.
        if (firstPiece == 0 && !samples.empty()) firstPiece = Clock::now().time_since_epoch().count();
    }

    Audio* inner_;
};

// Seconds from `start` to a stamp, the unit SetIterationTime takes.
double since(Clock::time_point start, const std::atomic<Clock::rep>& stamp) {
    return std::chrono::duration<double>(Clock::time_point(Clock::duration(stamp.load())) - start).count();
}

void SpeakToFirstPiece(benchmark::State& state) {
    TimingAudio audio(nullptr);
    EspeakSpeech speech(audio);
    if (!speech.available()) {
        state.SkipWithError("espeak-ng voice data is not installed");
        return;
    }
    const std::string voice = speech.findVoice("Zira");
    const char* text = sentences[state.range(0)];
    for (auto _ : state) {
        audio.firstPiece = 0;
        const auto start = Clock::now();
        speech.speak(voice, text);
        waitUntil([&] { return audio.firstPiece != 0; });
        state.SetIterationTime(since(start, audio.firstPiece));
        // The rest of the sentence runs out after the time has been set, so no late piece of it
        // can stamp the next round.
        waitUntil([&] { return !speech.speaking(); });
    }
}
BENCHMARK(SpeakToFirstPiece)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Shared by the benchmark and the mixer's callback: `armed` lets one stamp through per round, and
// `firstSound` holds it as clock ticks, 0 until then.
std::atomic<bool> armed{false};
std::atomic<Clock::rep> firstSound{0};

// Runs on each mixed buffer. `len` is in bytes and a sample takes two, so 4096 bytes are searched
// as 2048 samples. The stamp is the time of mixing, wherever in the buffer the sound begins.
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
    // SDL reads these when the audio device is opened, so they must be set before mixer.open().
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    unsetenv("SDL_DISKAUDIODELAY");  // the disk device then takes buffers at the pace of real playback
    Log::setQuiet(true);
    MixerAudio mixer({"", "", 44100, int(state.range(1))});
    TimingAudio audio(&mixer);
    EspeakSpeech speech(audio);
    if (!mixer.open() || !speech.available()) {
        state.SkipWithError("no disk audio device or no espeak-ng voice data");
        return;
    }
    Mix_SetPostMix(&onMix, nullptr);
    const std::string voice = speech.findVoice("Zira");
    const char* text = sentences[state.range(0)];
    double handedOver = 0;
    for (auto _ : state) {
        // Cleared before arming: the other way round, a stamp made in between would be wiped with
        // `armed` already false, and the wait below would never end.
        firstSound = 0;
        audio.firstPiece = 0;
        armed = true;
        const auto start = Clock::now();
        speech.speak(voice, text);
        waitUntil([] { return firstSound != 0; });
        state.SetIterationTime(since(start, firstSound));
        // Measured from the same start, so the rest of the round's time is what the mixer and its
        // buffering add.
        handedOver += since(start, audio.firstPiece);
        // Stop the sentence and silence the voice before the next round, rather than hear it out.
        speech.speak(voice, " ");
        // The empty speech is repeated until synthesis ends, because a piece appended after a
        // single one would still sound and be taken for the next round's first sample.
        waitUntil([&] {
            mixer.playSpeech(voice, {}, speech.sampleRate());
            return !speech.speaking();
        });
    }
    // The sum is in seconds: 0.5 over 10 rounds shows as 50 ms.
    state.counters["firstPieceMs"] = benchmark::Counter(1000 * handedOver / double(state.iterations()));
    Mix_SetPostMix(nullptr, nullptr);
}
// Two sentences by two buffer sizes make four runs.
BENCHMARK(SpeakToFirstMixedSample)
    ->ArgsProduct({{0, 1}, {512, 1024}})
    ->ArgNames({"sentence", "bufferFrames"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
