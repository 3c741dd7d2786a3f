#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {
class Text;
}

// The moment a task is done: when the watched hint label gets a new text (the next step), a burst
// of stars flies out of this object's centre and fades, and the `pop` object swells and settles,
// at once and in real time, so it also plays over a paused win panel's first frame.
class TaskSparkle : public eng::Behaviour {
public:
    eng::Ref<eng::Text> watch;  // the hint label whose change means a task was finished
    eng::Ref<eng::Object> pop;  // swells for a moment (the hint card)
    static constexpr int stars = 10;

    bool playing() const { return age_ < duration; }
    static constexpr float duration = 0.9f;

    void onStarted() override;
    void onLateUpdate() override;
    // Plays the burst now.
    void play();

    static void describe(eng::ClassInfo& c) { c.name = "TaskSparkle"; }

private:
    std::vector<eng::Ref<eng::Object>> stars_;
    std::string seen_;
    float age_ = duration;
};
