/*
 * Writes the calls it receives into a log in place of making sound, so a caller can read
 * afterwards what was asked for. One mutex covers the log, the preload list, the volumes and the
 * speech flag, and the getters hand out copies made under it. Speech is the only part with state
 * that runs on: a clip with samples raises the flag and finishSpeech lowers it.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>

namespace eng {

void RecordingAudio::playEffect(const std::string& file, float volume) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Effect, file, volume, false, {}, 0});
}

void RecordingAudio::preloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    preloaded_.push_back(file);
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::Music, file, 1, loop, {}, 0});
}

void RecordingAudio::stopMusic() {
    std::lock_guard lock(mutex_);
    calls_.push_back({Call::StopMusic, {}, 1, false, {}, 0});
}

void RecordingAudio::playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) {
    std::lock_guard lock(mutex_);
    // Set before the samples are moved out on the next line. An empty clip also clears a flag that
    // an earlier clip had raised.
    speechPlaying_ = !samples.empty();
    calls_.push_back({Call::Speech, voice, 1, false, std::move(samples), rate});
}

void RecordingAudio::appendSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) {
    {
        // The inner block drops the lock before playSpeech takes it again; std::mutex is not
        // recursive, so holding it there would deadlock.
        std::lock_guard lock(mutex_);
        auto last = std::find_if(calls_.rbegin(), calls_.rend(),
                                 [&](const Call& c) { return c.kind == Call::Speech && c.name == voice; });
        // Just the voice's newest clip is tried: after one at rate 16000, samples at 24000 start a
        // new clip.
        if (last != calls_.rend() && last->rate == rate) {
            last->samples.insert(last->samples.end(), samples.begin(), samples.end());
            speechPlaying_ = speechPlaying_ || !samples.empty();
            return;
        }
    }
    playSpeech(voice, std::move(samples), rate);
}

bool RecordingAudio::speechPlaying() const {
    std::lock_guard lock(mutex_);
    return speechPlaying_;
}

void RecordingAudio::setVolume(AudioGroup group, float volume) {
    std::lock_guard lock(mutex_);
    groupVolume_[size_t(group)] = std::clamp(volume, 0.0f, 1.0f);
}

float RecordingAudio::volume(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return groupVolume_[size_t(group)];
}

void RecordingAudio::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float RecordingAudio::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

std::vector<RecordingAudio::Call> RecordingAudio::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingAudio::preloaded() const {
    std::lock_guard lock(mutex_);
    return preloaded_;
}

void RecordingAudio::finishSpeech() {
    std::lock_guard lock(mutex_);
    speechPlaying_ = false;
}

}  // namespace eng
