#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The three groups of channels, each with its own volume under the master volume.
enum class AudioGroup { Effects, Music, Speech };

// Sound as game code sees it. Files are found under assets/ by relative path
// ("sounds/click.ogg", "music/menu.ogg"); a missing or unreadable file is one log line and silence.
class Audio {
public:
    virtual ~Audio() = default;

    virtual void playEffect(const std::string& file, float volume = 1) = 0;
    // Loads an effect ahead of its first play, so that play does not wait on the disk.
    virtual void preloadEffect(const std::string& /*file*/) {}
    virtual void playMusic(const std::string& file, bool loop = true) = 0;  // replaces the music playing
    virtual void stopMusic() = 0;
    // Mono 16-bit samples at `rate` Hz on the speech channels; a new clip on `voice` replaces the old.
    // Thread-safe with every other call: the speech worker hands its clips over directly.
    virtual void playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) = 0;
    // Continues `voice`'s clip (or starts one), so speech plays while the rest is still synthesised.
    virtual void appendSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) = 0;
    virtual bool speechPlaying() const = 0;

    virtual void setVolume(AudioGroup group, float volume) = 0;  // 0..1
    virtual float volume(AudioGroup group) const = 0;
    virtual void setMasterVolume(float volume) = 0;  // 0..1; the engine's audio volume
    virtual float masterVolume() const = 0;
};

}  // namespace eng
