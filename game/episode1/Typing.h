#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Text;
}

// Types the level's mission text into its own label, one character every `typingSpeed` seconds.
class Typing : public eng::Behaviour {
public:
    float typingSpeed = 0.01f;  // seconds per character

    void onStarted() override;
    eng::Routine PlayText();

    static void describe(eng::ClassInfo& c);

private:
    eng::Ref<eng::Text> txt;
    std::string story;
    int currentLevel = 0;
};
