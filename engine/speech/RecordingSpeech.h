#pragma once
#include "engine/speech/Speech.h"

#include <string>
#include <vector>

namespace eng {

// The test double: finds voices as the desktop speech does and records each sentence; it plays
// nothing, so it is never speaking.
class RecordingSpeech : public Speech {
public:
    struct Spoken {
        std::string voice, text;
    };

    std::string findVoice(const std::string& name) override;
    void speak(const std::string& voice, const std::string& text) override;
    bool speaking() const override { return false; }

    const std::vector<Spoken>& spoken() const { return spoken_; }

private:
    std::vector<Spoken> spoken_;
};

}  // namespace eng
