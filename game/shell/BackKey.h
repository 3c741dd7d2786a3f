#pragma once
#include "engine/core/Behaviour.h"

#include <functional>
#include <vector>

// What the device's back key does on a screen once no panel, popup or ad card took it: the first
// step whose panel shows (or that needs none) acts, as that screen's own back button would. A
// screen with no step quits the game, as the back key does on a phone's first screen. Placed
// last on its scene, so the closers of its panels see the key first.
class BackKey : public eng::Behaviour {
public:
    struct Step {
        eng::Ref<eng::Object> whenShown;  // none: always
        std::function<void()> act;
    };
    std::vector<Step> steps;

    void onUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "BackKey"; }
};
