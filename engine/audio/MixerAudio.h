#pragma once
#include "engine/audio/Audio.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Audio on SDL2_mixer: effects and speech on their own channels, music on the mixer's music
// stream. The volume of a channel is master × group × the effect's own volume.
class MixerAudio : public Audio {
public:
    struct Options {
        std::string assetsDir;  // files are named relative to this folder
        std::string driver;     // SDL audio driver ("dummy" headless); empty = SDL's choice; SDL_AUDIODRIVER wins
        int rate = 44100;
        int bufferFrames = 1024;  // frames per mix: the latency of a new sound, at most
    };

    explicit MixerAudio(Options options);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool open() const { return open_; }  // false: the device failed to open and every call is silent

    void playEffect(const std::string& file, float volume = 1) override;
    void preloadEffect(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override;
    void appendSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override;
    bool speechPlaying() const override;

    void setVolume(AudioGroup group, float volume) override;
    float volume(AudioGroup group) const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

    // Decoded sounds held right now: each effect loaded (kept for reuse) plus the music, if any.
    std::size_t loadedSounds() const;

    static constexpr int effectChannels = 12;
    static constexpr int speechChannels = 4;

private:
    // A speech channel loops a silent chunk forever; its mixer effect replaces the silence with the
    // voice's samples as they arrive, already at the device's rate.
    struct SpeechStream {
        mutable std::mutex mutex;     // shared with the audio thread
        std::vector<int16_t> queued;  // mono, at the device's rate
        size_t read = 0;
        std::string voice;
        int rate = 0;          // of the samples coming in
        double position = 0;   // of the next output sample, in input samples after `last`
        int16_t last = 0;      // the input sample before the next ones, for interpolation
        uint64_t started = 0;  // when this voice began: the oldest gives way to a new one
        bool idle() const { return read >= queued.size(); }
    };

    Mix_Chunk* effect(const std::string& file);
    void speech(const std::string& voice, std::vector<int16_t> samples, int rate, bool replace);
    static void fillSpeech(int channel, void* stream, int bytes, void* data);
    void applyVolumes();
    int mixerVolume(AudioGroup group, float own) const;

    Options options_;
    bool open_ = false;
    mutable std::mutex mutex_;
    std::array<float, 3> groupVolume_{1, 1, 1};
    float master_ = 1;
    std::map<std::string, Mix_Chunk*> effects_;         // null: the file failed once and was logged
    std::array<float, effectChannels> effectVolume_{};  // each effect's own volume
    std::array<SpeechStream, speechChannels> speech_;
    std::vector<uint8_t> silence_;
    Mix_Chunk* silentChunk_ = nullptr;
    uint64_t speechCount_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
};

}  // namespace eng
