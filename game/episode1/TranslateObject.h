#pragma once
#include "engine/core/Behaviour.h"

// Swings its object between x = -7 and x = +7 at 2 units a second, in step with the game clock.
class TranslateObject : public eng::Behaviour {
public:
    void onUpdate() override;

    static void describe(eng::ClassInfo& c);
};
