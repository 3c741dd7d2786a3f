#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Speech;
class Text;
}  // namespace eng

// Reads its text label aloud a second after it starts, if the panel it sits in (the label's
// grandparent) is showing; SpeakNow reads it regardless.
class SpeakExample2 : public eng::Behaviour {
public:
    static constexpr float delaySeconds = 1;

    eng::Ref<eng::Text> txt;
    eng::Speech* speech = nullptr;  // null: silent

    void Speak();
    void SpeakNow();

    static void describe(eng::ClassInfo& c);
    void onStarted() override;

private:
    std::string voiceName;
};
