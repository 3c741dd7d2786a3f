#pragma once
#include "engine/core/Behaviour.h"

// Hides its object 2.5 seconds after it starts.
class SetFalse : public eng::Behaviour {
public:
    void SetFalseFun();
    void onStarted() override { invoke("SetFalseFun", 2.5f); }
    static void describe(eng::ClassInfo& c);
};
