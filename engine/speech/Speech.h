#pragma once
#include <string>

namespace eng {

// Text to speech as game code sees it: a voice found by name, a sentence spoken at once without
// blocking the frame. A new sentence on a voice replaces the one it is speaking.
class Speech {
public:
    virtual ~Speech() = default;

    // The synthesiser's voice for a game voice name ("Zira" is a female English voice,
    // "Microsoft David Desktop" a male one); an unknown name is passed on unchanged.
    virtual std::string findVoice(const std::string& name) = 0;
    virtual void speak(const std::string& voice, const std::string& text) = 0;
    virtual bool speaking() const = 0;  // anything still being synthesised or played
};

}  // namespace eng
