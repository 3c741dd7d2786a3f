/*
 * Plays effects, music and streamed speech through SDL2_mixer. Effects take a free channel from
 * their group, music uses the mixer's single music stream, and speech is resampled into per-voice
 * queues that the audio thread drains through a channel effect. mutex_ guards the object's own
 * state, and each speech queue has a second lock shared with the audio thread, taken after mutex_.
 * If the device does not open, open_ stays false and playback calls do nothing.
 */
#include "engine/audio/MixerAudio.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int effectTag = 1;
constexpr int firstSpeechChannel = MixerAudio::effectChannels;
constexpr int silentFrames = 4096;

// NaN and infinity become 0, so the rounding in mixerVolume() always gets a finite number.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

MixerAudio::MixerAudio(Options options) : options_(std::move(options)) {
    // Must be set before the audio subsystem starts, since SDL picks its driver then.
    if (!options_.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options_.driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game plays on without sound");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    // The 0 allows no format changes, so fillSpeech() can count on 16-bit stereo whatever the
    // hardware uses.
    if (Mix_OpenAudioDevice(options_.rate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr, 0) != 0) {
        Log::warning(std::string("Audio: the sound device did not open (") + Mix_GetError() +
                     "); the game plays on without sound");
        // Undone here because the destructor returns early when open_ is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Set before applyVolumes() below, which does nothing while this is false.
    open_ = true;
    effectVolume_.fill(1);
    Mix_AllocateChannels(effectChannels + speechChannels);
    // Tags channels 0 to 11, so the search for an effect channel never picks a speech channel, 12
    // to 15.
    Mix_GroupChannels(0, firstSpeechChannel - 1, effectTag);
    // 4096 frames × 2 channels × 2 bytes = 16384 zero bytes. The chunk below borrows this memory
    // instead of copying it, so silence_ must not be resized while the chunk is in use.
    silence_.assign(silentFrames * 2 * sizeof(int16_t), 0);
    silentChunk_ = Mix_QuickLoad_RAW(silence_.data(), Uint32(silence_.size()));
    for (int i = 0; i < speechChannels; ++i) {
        Mix_RegisterEffect(firstSpeechChannel + i, &MixerAudio::fillSpeech, nullptr, &speech_[i]);
        // Loops without end because the mixer removes a channel's effects when the channel
        // finishes, which would cut the voice off from its queue.
        Mix_PlayChannel(firstSpeechChannel + i, silentChunk_, -1);
    }
    applyVolumes();
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_HaltMusic();
    // Stops every channel before its chunk is freed, and ends the callbacks into speech_.
    Mix_HaltChannel(-1);
    if (music_) Mix_FreeMusic(music_);
    Mix_FreeChunk(silentChunk_);
    for (auto& [file, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Callers hold mutex_ and have checked open_. A failed load is cached as null, so the disk is
// tried and the warning logged only once per file.
Mix_Chunk* MixerAudio::effect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV((options_.assetsDir + "/" + file).c_str());
    if (!chunk) Log::warning("Audio: sound '" + file + "' did not load (" + Mix_GetError() + "); it stays silent");
    effects_.emplace(file, chunk);
    return chunk;
}

void MixerAudio::playEffect(const std::string& file, float volume) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(effectTag);
    // With all effect channels busy, the one that started longest ago is cut off.
    if (channel < 0) channel = Mix_GroupOldest(effectTag);
    // Remembered per channel so applyVolumes() can rescale a sound that is already playing. The
    // volume is set before the start, so the sound does not begin at the previous effect's level.
    effectVolume_[channel] = clamp01(volume);
    Mix_Volume(channel, mixerVolume(AudioGroup::Effects, effectVolume_[channel]));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerAudio::preloadEffect(const std::string& file) {
    std::lock_guard lock(mutex_);
    if (open_) effect(file);
}

// While the same file is playing, a different loop value has no effect; once it has ended, asking
// again loads and starts it anew.
void MixerAudio::playMusic(const std::string& file, bool loop) {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    // A scene that asks again for the tune already playing keeps it going rather than restarting it.
    if (music_ && file == musicFile_ && Mix_PlayingMusic()) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    // Cleared before loading, so a failed load leaves no name behind for a track that is not
    // there.
    musicFile_.clear();
    music_ = Mix_LoadMUS((options_.assetsDir + "/" + file).c_str());
    if (!music_) {
        Log::warning("Audio: music '" + file + "' did not load (" + Mix_GetError() + "); it stays silent");
        return;
    }
    musicFile_ = file;
    Mix_VolumeMusic(mixerVolume(AudioGroup::Music, 1));
    // Music counts plays, so 1 is once; Mix_PlayChannel counts repeats, so effects pass 0 for
    // once.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::stopMusic() {
    std::lock_guard lock(mutex_);
    if (!open_ || !music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
}

std::size_t MixerAudio::loadedSounds() const {
    std::lock_guard lock(mutex_);
    std::size_t loaded = music_ ? 1 : 0;
    for (const auto& [file, chunk] : effects_) loaded += chunk != nullptr;
    return loaded;
}

void MixerAudio::playSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) {
    speech(voice, std::move(samples), rate, true);
}

void MixerAudio::appendSpeech(const std::string& voice, std::vector<int16_t> samples, int rate) {
    speech(voice, std::move(samples), rate, false);
}

// Picks a stream in three steps: the one already carrying this voice, else the idle one that
// started earliest, else the earliest of all, which is cut off. It then resamples the piece onto
// that stream's queue.
void MixerAudio::speech(const std::string& voice, std::vector<int16_t> samples, int rate, bool replace) {
    std::lock_guard lock(mutex_);
    if (!open_ || rate <= 0) return;
    SpeechStream* stream = nullptr;
    for (auto& s : speech_)
        if (s.voice == voice) stream = &s;
    if (!stream) {
        // Even an append starts afresh on a new stream, since its queue and interpolation state
        // belong to another voice.
        replace = true;
        for (auto& s : speech_) {
            // idle() reads the position that the audio thread advances, so it needs the stream's
            // lock.
            std::lock_guard streamLock(s.mutex);
            if (s.idle() && (!stream || s.started < stream->started)) stream = &s;
        }
    }
    if (!stream)
        stream = &*std::min_element(speech_.begin(), speech_.end(),
                                    [](const auto& a, const auto& b) { return a.started < b.started; });

    int deviceRate = options_.rate;
    Mix_QuerySpec(&deviceRate, nullptr, nullptr);
    std::lock_guard streamLock(stream->mutex);
    if (replace) {
        stream->queued.clear();
        stream->read = 0;
        stream->voice = voice;
        stream->last = 0;
        stream->position = 0;
        stream->started = ++speechCount_;
    }
    // Drops samples already played once the queue has drained; last and position stay, so the next
    // piece still joins smoothly.
    if (stream->idle()) {
        stream->queued.clear();
        stream->read = 0;
    }
    if (rate != stream->rate) {
        stream->rate = rate;
        stream->position = 0;
    }
    // Linear interpolation to the device's rate, carried across appended pieces without a seam:
    // input index 0 is the last sample of the piece before, 1.. are this piece's samples.
    const double step = double(rate) / deviceRate;
    // For 22050 Hz into 44100 Hz the step is 0.5. From last = 0 and position = 0, samples 100 and
    // 200 give 0, 50, 100, 150; then p = 2, so last becomes 200 and position 0, and the next piece
    // starts at 200.
    const double end = double(samples.size());
    double p = stream->position;
    for (; p < end; p += step) {
        const auto i = size_t(p);
        const double a = i == 0 ? stream->last : samples[i - 1];
        stream->queued.push_back(int16_t(std::lround(a + (samples[i] - a) * (p - double(i)))));
    }
    // An empty piece has no last sample to carry over. Otherwise the part of p beyond this piece
    // becomes the start in the next one.
    if (!samples.empty()) {
        stream->last = samples.back();
        stream->position = p - end;
    }
}

// Runs on the audio thread and takes only the stream's lock. Taking mutex_ here could deadlock,
// because other methods hold it while calling into the mixer, which may wait for this callback.
void MixerAudio::fillSpeech(int, void* data, int bytes, void* udata) {
    auto& stream = *static_cast<SpeechStream*>(udata);
    auto* out = static_cast<int16_t*>(data);
    std::lock_guard lock(stream.mutex);
    // A frame is 4 bytes, two channels of 16 bits. The mono sample goes to both sides, and a
    // drained queue gives silence.
    for (int frame = 0; frame < bytes / 4; ++frame) {
        const int16_t v = stream.idle() ? 0 : stream.queued[stream.read++];
        out[2 * frame] = v;
        out[2 * frame + 1] = v;
    }
}

// Tells whether queued samples remain; those already handed to the mixer count as played.
bool MixerAudio::speechPlaying() const {
    std::lock_guard lock(mutex_);
    for (auto& s : speech_) {
        std::lock_guard streamLock(s.mutex);
        if (!s.idle()) return true;
    }
    return false;
}

// The value is stored even without a device, so volume() still returns it.
void MixerAudio::setVolume(AudioGroup group, float volume) {
    std::lock_guard lock(mutex_);
    groupVolume_[size_t(group)] = clamp01(volume);
    applyVolumes();
}

float MixerAudio::volume(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return groupVolume_[size_t(group)];
}

void MixerAudio::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = clamp01(volume);
    applyVolumes();
}

float MixerAudio::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

int MixerAudio::mixerVolume(AudioGroup group, float own) const {
    // The mixer's full volume is 128: master 0.5, group 0.8 and own 1 give 51.2, rounded to 51.
    return int(std::lround(master_ * groupVolume_[size_t(group)] * own * MIX_MAX_VOLUME));
}

// Does not lock: the setters already hold mutex_, which cannot be locked twice by one thread.
void MixerAudio::applyVolumes() {
    if (!open_) return;
    for (int c = 0; c < effectChannels; ++c) Mix_Volume(c, mixerVolume(AudioGroup::Effects, effectVolume_[c]));
    for (int c = 0; c < speechChannels; ++c) Mix_Volume(firstSpeechChannel + c, mixerVolume(AudioGroup::Speech, 1));
    Mix_VolumeMusic(mixerVolume(AudioGroup::Music, 1));
}

}  // namespace eng
