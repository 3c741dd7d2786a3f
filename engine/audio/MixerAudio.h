#pragma once
#include "engine/audio/Audio.h"

#include <array>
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
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) override;
    bool speechPlaying() const override;

    void setVolume(AudioGroup group, float volume) override;
    float volume(AudioGroup group) const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

    static constexpr int effectChannels = 12;
    static constexpr int speechChannels = 4;

private:
    struct Channel {
        float volume = 1;                // the call's own volume
        Mix_Chunk* speech = nullptr;     // speech clips are owned by their channel
        std::string voice;
    };

    Mix_Chunk* effect(const std::string& file);
    int freeChannel(int first, int count) const;
    void applyVolumes();
    int mixerVolume(AudioGroup group, float own) const;
    void logDeferred();

    Options options_;
    bool open_ = false;
    mutable std::mutex mutex_;
    std::array<float, 3> groupVolume_{1, 1, 1};
    float master_ = 1;
    std::map<std::string, Mix_Chunk*> effects_;  // null: the file failed once and was logged
    std::array<Channel, effectChannels + speechChannels> channels_{};
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::vector<std::string> deferredLog_;  // failures on the speech thread, logged on the main thread
};

}  // namespace eng
