#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class SpriteRenderer;
}

// One stretch of a level's ground trail: its markers fade one after another, and from marker
// `NextRound` on a second wave restores them from the start, an endless chase along the way.
class Trail : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::SpriteRenderer>> Pair;  // the active markers, in hierarchy order
    glm::vec4 MainColor{1, 1, 1, 1};
    glm::vec4 Alpha{0, 0, 0, 0};
    float Speed = 0.5f;  // seconds per marker
    int NextRound = 8;   // the marker at which the next wave starts

    void onStarted() override;

    static void describe(eng::ClassInfo& c);

private:
    // An alpha wave sets `Alpha` and starts a colour wave at `NextRound`; a colour wave the reverse.
    eng::Routine wave(bool alphaWave);
};
