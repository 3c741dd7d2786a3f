#include "engine/audio/MixerAudio.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

constexpr int effectTag = 1;
constexpr int speechTag = 2;
constexpr int firstSpeechChannel = MixerAudio::effectChannels;

AudioGroup groupOf(int channel) { return channel < firstSpeechChannel ? AudioGroup::Effects : AudioGroup::Speech; }

float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

void putLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A mono 16-bit WAV image in memory, so the mixer converts the clip to the device's format itself.
std::vector<uint8_t> wavImage(const std::vector<int16_t>& samples, int rate) {
    const auto dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(out, 16, 4);
    putLE(out, 1, 2);  // PCM
    putLE(out, 1, 2);  // mono
    putLE(out, uint32_t(rate), 4);
    putLE(out, uint32_t(rate) * 2, 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLE(out, dataBytes, 4);
    for (int16_t s : samples) putLE(out, uint16_t(s), 2);
    return out;
}

}  // namespace

MixerAudio::MixerAudio(Options options) : options_(std::move(options)) {
    if (!options_.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options_.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game plays on without sound");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(options_.rate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr, 0) != 0) {
        Log::warning(std::string("Audio: the sound device did not open (") + Mix_GetError() +
                     "); the game plays on without sound");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(effectChannels + speechChannels);
    Mix_GroupChannels(0, firstSpeechChannel - 1, effectTag);
    Mix_GroupChannels(firstSpeechChannel, effectChannels + speechChannels - 1, speechTag);
    applyVolumes();
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (music_) Mix_FreeMusic(music_);
    for (auto& channel : channels_)
        if (channel.speech) Mix_FreeChunk(channel.speech);
    for (auto& [file, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::effect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV((options_.assetsDir + "/" + file).c_str());
    if (!chunk)
        Log::warning("Audio: sound '" + file + "' did not load (" + Mix_GetError() + "); it stays silent");
    effects_.emplace(file, chunk);
    return chunk;
}

void MixerAudio::playEffect(const std::string& file, float volume) {
    std::lock_guard lock(mutex_);
    logDeferred();
    if (!open_) return;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(effectTag);
    if (channel < 0) channel = Mix_GroupOldest(effectTag);
    channels_[channel].volume = clamp01(volume);
    Mix_Volume(channel, mixerVolume(AudioGroup::Effects, channels_[channel].volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudio::playMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    logDeferred();
    if (!open_) return;
    // A scene that asks again for the tune already playing keeps it going rather than restarting it.
    if (music_ && file == musicFile_ && Mix_PlayingMusic()) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    musicFile_.clear();
    music_ = Mix_LoadMUS((options_.assetsDir + "/" + file).c_str());
    if (!music_) {
        Log::warning("Audio: music '" + file + "' did not load (" + Mix_GetError() + "); it stays silent");
        return;
    }
    musicFile_ = file;
    Mix_VolumeMusic(mixerVolume(AudioGroup::Music, 1));
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::stopMusic() {
    std::lock_guard lock(mutex_);
    logDeferred();
    if (!open_ || !music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
}

void MixerAudio::playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    int channel = -1;
    for (int c = firstSpeechChannel; c < int(channels_.size()); ++c)
        if (channels_[c].speech && channels_[c].voice == voice) channel = c;
    if (channel < 0) channel = Mix_GroupAvailable(speechTag);
    if (channel < 0) channel = Mix_GroupOldest(speechTag);
    Channel& slot = channels_[channel];
    if (slot.speech) {
        Mix_HaltChannel(channel);
        Mix_FreeChunk(slot.speech);
        slot.speech = nullptr;
    }
    if (samples.empty() || rate <= 0) return;
    const std::vector<uint8_t> image = wavImage(samples, rate);
    slot.speech = Mix_LoadWAV_RW(SDL_RWFromConstMem(image.data(), int(image.size())), 1);
    if (!slot.speech) {
        deferredLog_.push_back(std::string("Audio: a speech clip did not convert (") + Mix_GetError() + ")");
        return;
    }
    slot.voice = voice;
    slot.volume = 1;
    Mix_Volume(channel, mixerVolume(AudioGroup::Speech, 1));
    Mix_PlayChannel(channel, slot.speech, 0);
}

bool MixerAudio::speechPlaying() const {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    for (int c = firstSpeechChannel; c < int(channels_.size()); ++c)
        if (Mix_Playing(c)) return true;
    return false;
}

void MixerAudio::setVolume(AudioGroup group, float volume) {
    std::lock_guard lock(mutex_);
    logDeferred();
    groupVolume_[size_t(group)] = clamp01(volume);
    applyVolumes();
}

float MixerAudio::volume(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return groupVolume_[size_t(group)];
}

void MixerAudio::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    logDeferred();
    master_ = clamp01(volume);
    applyVolumes();
}

float MixerAudio::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int MixerAudio::mixerVolume(AudioGroup group, float own) const {
    return int(std::lround(master_ * groupVolume_[size_t(group)] * own * MIX_MAX_VOLUME));
}

void MixerAudio::applyVolumes() {
    if (!open_) return;
    for (int c = 0; c < int(channels_.size()); ++c) Mix_Volume(c, mixerVolume(groupOf(c), channels_[c].volume));
    Mix_VolumeMusic(mixerVolume(AudioGroup::Music, 1));
}

void MixerAudio::logDeferred() {
    for (const auto& line : deferredLog_) Log::warning(line);
    deferredLog_.clear();
}

}  // namespace eng
