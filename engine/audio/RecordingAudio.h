#pragma once
#include "engine/audio/Audio.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// The test double: records every call, keeps the volumes, plays nothing. A speech clip counts as
// playing until the test calls `finishSpeech()`; appended samples join the voice's last clip.
class RecordingAudio : public Audio {
public:
    struct Call {
        enum Kind { Effect, Music, StopMusic, Speech } kind;
        std::string name;  // the file, or the voice of a speech clip
        float volume = 1;  // an effect's own volume
        bool loop = false;
        std::vector<int16_t> samples;
        int rate = 0;
    };

    void playEffect(const std::string& file, float volume = 1) override;
    void preloadEffect(const std::string& file) override;  // kept apart from the calls
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override;
    void appendSpeech(const std::string& voice, std::vector<int16_t> samples,
                      int rate) override;  // joins the voice's last clip
    bool speechPlaying() const override;

    void setVolume(AudioGroup group, float volume) override;
    float volume(AudioGroup group) const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

    std::vector<Call> calls() const;  // a copy: speech clips may arrive from another thread
    std::vector<std::string> preloaded() const;
    void finishSpeech();

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::string> preloaded_;
    std::array<float, 3> groupVolume_{1, 1, 1};
    float master_ = 1;
    bool speechPlaying_ = false;
};

}  // namespace eng
