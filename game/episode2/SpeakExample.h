#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Speech;
class Text;
}  // namespace eng

// Reads its text label aloud when it starts, in the voice of the character its object is named
// after ("Mom", "Father", "Dr"); other names keep the voice they were given.
class SpeakExample : public eng::Behaviour {
public:
    explicit SpeakExample(std::string voice = {}) : voiceName(std::move(voice)) {}

    eng::Ref<eng::Text> txt;
    eng::Speech* speech = nullptr;  // null: silent

    const std::string& voice() const { return voiceName; }

    static void describe(eng::ClassInfo& c) { c.name = "SpeakExample"; }
    void onStarted() override;

private:
    std::string voiceName;
};
