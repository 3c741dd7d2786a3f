#include "engine/speech/EspeakSpeech.h"

#include "engine/core/Log.h"

#include <espeak-ng/speak_lib.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace eng {
namespace {

// Takes one piece of a sentence; false when the sentence was replaced.
using Synthesis = std::function<bool(const short* wav, int count)>;

// Hands each piece on as espeak-ng makes it; returning 1 tells espeak-ng to stop a replaced sentence.
int collect(short* wav, int count, espeak_EVENT* events) {
    auto* synthesis = static_cast<Synthesis*>(events->user_data);
    if (!synthesis || !wav || count <= 0) return 0;
    return (*synthesis)(wav, count) ? 0 : 1;
}

std::mutex engineMutex;  // espeak-ng keeps one global state: one synthesis at a time in the process

// espeak-ng is initialised on first use and stays for the process: terminating it and initialising
// it again deadlocks in this version. It reports missing data only when a voice is first chosen.
int engineRate(const std::string& dataDir) {
    std::lock_guard lock(engineMutex);
    static const int rate = [&] {
        // Without DONT_EXIT espeak-ng ends the whole process when its data folder is missing.
        int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, dataDir.empty() ? nullptr : dataDir.c_str(),
                                  espeakINITIALIZE_DONT_EXIT);
        if (r > 0 && espeak_SetVoiceByName("en") != EE_OK) r = 0;
        if (r > 0) espeak_SetSynthCallback(&collect);
        return r;
    }();
    return rate;
}

}  // namespace

std::string EspeakSpeech::voiceFor(const std::string& name) {
    static const std::map<std::string, std::string> voices = {
        {"Zira", "en-us+f3"},
        {"Microsoft Zira Desktop", "en-us+f3"},
        {"David", "en-us+m3"},
        {"Microsoft David Desktop", "en-us+m3"},
    };
    auto found = voices.find(name);
    return found == voices.end() ? name : found->second;
}

EspeakSpeech::EspeakSpeech(Audio& audio, Options options) : audio_(audio) {
    if (!options.dataDir.empty() && !std::filesystem::exists(options.dataDir + "/espeak-ng-data/phontab")) {
        Log::warning("Speech: no espeak-ng voice data in '" + options.dataDir + "'; the game plays on without speech");
        return;
    }
    rate_ = engineRate(options.dataDir);
    if (rate_ <= 0) {
        Log::warning(
            "Speech: espeak-ng or its voice data is missing (install espeak-ng-data); the game plays on without "
            "speech");
        return;
    }
    worker_ = std::thread([this] { run(); });
}

EspeakSpeech::~EspeakSpeech() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [voice, generation] : generation_) ++generation;  // stops a sentence mid-synthesis
    }
    wake_.notify_all();
    worker_.join();
}

void EspeakSpeech::speak(const std::string& voice, const std::string& text) {
    if (!available()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({voice, text, ++generation_[voice]});
        ++busy_;
    }
    wake_.notify_one();
}

bool EspeakSpeech::speaking() const {
    {
        std::lock_guard lock(mutex_);
        if (busy_ > 0) return true;
    }
    return audio_.speechPlaying();
}

bool EspeakSpeech::stale(const std::string& voice, uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return stopping_ || generation_.at(voice) != generation;
}

void EspeakSpeech::run() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!stale(request.voice, request.generation)) synthesise(request);
        std::lock_guard lock(mutex_);
        --busy_;
    }
}

void EspeakSpeech::synthesise(const Request& request) {
    std::lock_guard engine(engineMutex);
    // A name espeak-ng does not know leaves the choice to espeak-ng: its default English voice.
    if (espeak_SetVoiceByName(request.voice.c_str()) != EE_OK) espeak_SetVoiceByName("en");
    // The new sentence silences the old one at once, even when it makes no sound itself.
    audio_.playSpeech(request.voice, {}, rate_);
    // The check and the hand-over are not atomic: a piece of a replaced sentence may still reach the
    // audio, where the newer sentence on the same voice, synthesised after it, replaces it in turn.
    Synthesis synthesis = [&](const short* wav, int count) {
        if (stale(request.voice, request.generation)) return false;
        audio_.appendSpeech(request.voice, std::vector<int16_t>(wav, wav + count), rate_);
        return true;
    };
    espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 &synthesis);
}

}  // namespace eng
