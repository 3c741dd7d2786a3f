#pragma once
#include "engine/core/Behaviour.h"

// Closes the panel it sits on when the device's back key is released; nothing else.
class GoAwayAtEscapeKey : public eng::Behaviour {
public:
    void onUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "GoAwayAtEscapeKey"; }
};
