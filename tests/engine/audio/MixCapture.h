#pragma once
// Drives MixerAudio on SDL's disk driver with no delay between buffers, so the audio thread mixes
// as fast as it can, and captures every mixed buffer through the mixer's post-mix hook.
#include "engine/audio/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng::testing {

inline void useDiskAudioDriver() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

constexpr int mixRate = 44100;
constexpr int mixBufferFrames = 512;

// Interleaved stereo 16-bit samples, as the mixer hands them to the device.
using Samples = std::vector<int16_t>;

class MixCapture {
public:
    MixCapture() { Mix_SetPostMix(&hook, this); }
    ~MixCapture() { Mix_SetPostMix(nullptr, nullptr); }
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    void restart() {
        std::lock_guard lock(mutex_);
        samples_.clear();
        armed_ = true;
    }

    // Waits on the audio thread until `done` holds for what was captured (bounded: false on timeout).
    bool waitFor(const std::function<bool(const Samples&)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return done(samples_); });
    }

    Samples take() {
        std::lock_guard lock(mutex_);
        armed_ = false;
        return std::move(samples_);
    }

    // Something sounded, then `frames` of silence followed it.
    static std::function<bool(const Samples&)> soundedThenSilent(size_t frames) {
        return [frames](const Samples& s) {
            auto last = std::find_if(s.rbegin(), s.rend(), [](int16_t v) { return v != 0; });
            return last != s.rend() && size_t(last - s.rbegin()) >= frames * 2;
        };
    }
    static std::function<bool(const Samples&)> atLeast(size_t frames) {
        return [frames](const Samples& s) { return s.size() >= frames * 2; };
    }
    // `frames` mixed from the first sound on: a sound starts only once its call returns, and the
    // mixer may run far ahead meanwhile (a file load takes long at this pace).
    static std::function<bool(const Samples&)> soundedFor(size_t frames) {
        return [frames](const Samples& s) {
            auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
            return size_t(s.end() - first) >= frames * 2 && first != s.end();
        };
    }

private:
    static void hook(void* arg, Uint8* stream, int len) {
        auto* self = static_cast<MixCapture*>(arg);
        {
            std::lock_guard lock(self->mutex_);
            if (!self->armed_) return;
            auto* first = reinterpret_cast<const int16_t*>(stream);
            self->samples_.insert(self->samples_.end(), first, first + len / 2);
        }
        self->changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    Samples samples_;
    bool armed_ = false;
};

// From the first sound to the last, without the silence around it.
inline Samples trimmed(Samples s) {
    auto nonzero = [](int16_t v) { return v != 0; };
    s.erase(std::find_if(s.rbegin(), s.rend(), nonzero).base(), s.end());
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), nonzero));
    return s;
}

inline int peak(const Samples& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

inline double sumAbs(const Samples& s) {
    double sum = 0;
    for (int16_t v : s) sum += std::abs(int(v));
    return sum;
}

// A steady sine, full amplitude from its first sample so no quiet start hides a scaled copy.
inline std::vector<int16_t> sine(double seconds, int rate, double hz, int amplitude) {
    std::vector<int16_t> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(amplitude * std::sin(6.283185307179586 * hz * double(i) / rate + 0.5));
    return out;
}

inline void writeWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(char(v >> (8 * i)));
    };
    const auto data = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    for (int16_t s : samples) put(uint16_t(s), 2);
}

}  // namespace eng::testing
