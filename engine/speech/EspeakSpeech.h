#pragma once
#include "engine/audio/Audio.h"
#include "engine/speech/Speech.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

// Speech on espeak-ng: synthesis on a worker thread. A sentence starts an empty clip on its voice
// (`Audio::playSpeech`, which silences the one before) and each piece is appended as soon as it is
// made (`appendSpeech`), so speech starts before the sentence is done.
class EspeakSpeech : public Speech {
public:
    struct Options {
        std::string dataDir;  // the folder that holds espeak-ng-data; empty = the system's. The first instance decides
    };

    explicit EspeakSpeech(Audio& audio, Options options = {});
    ~EspeakSpeech() override;
    EspeakSpeech(const EspeakSpeech&) = delete;
    EspeakSpeech& operator=(const EspeakSpeech&) = delete;

    static std::string voiceFor(const std::string& name);  // the game's voice names → espeak-ng voices
    bool available() const { return rate_ > 0; }  // false: espeak-ng or its data is missing; speaking is silent
    int sampleRate() const { return rate_; }

    std::string findVoice(const std::string& name) override { return voiceFor(name); }
    void speak(const std::string& voice, const std::string& text) override;
    bool speaking() const override;

private:
    struct Request {
        std::string voice, text;
        uint64_t generation;
    };

    void run();
    void synthesise(const Request& request);
    bool stale(const std::string& voice, uint64_t generation) const;

    Audio& audio_;
    int rate_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    std::map<std::string, uint64_t> generation_;  // the latest sentence asked of each voice
    int busy_ = 0;                                // sentences queued or being synthesised
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
