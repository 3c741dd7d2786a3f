#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

// Hides its object as soon as it starts (scene objects that only editors need).
class disable_em : public eng::Behaviour {
public:
    void onStarted() override { object().setActive(false); }
    static void describe(eng::ClassInfo& c) { c.name = "disable_em"; }
};
