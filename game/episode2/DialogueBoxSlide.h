#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace eng {
class Animator;
}

// Slides the dialogue box (its own rect) in while its animator's "IsOpen" holds and out again,
// in real time so the box moves while a cutscene slows the game down. Slid away, it takes no
// presses (a canvas group on it says so).
class DialogueBoxSlide : public eng::Behaviour {
public:
    glm::vec2 shownPosition{0, 40};
    glm::vec2 hiddenPosition{0, -400};  // below the bottom edge
    float slideSeconds = 0.3f;

    float openness() const { return open_; }  // 0 hidden, 1 shown

    static void describe(eng::ClassInfo& c) { c.name = "DialogueBoxSlide"; }
    void onStarted() override;
    void onUpdate() override;

private:
    void place();
    float open_ = 0;
};
