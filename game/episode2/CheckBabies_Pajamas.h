#pragma once
#include "engine/core/Behaviour.h"

// Dresses a baby model for the level when it starts: pyjamas after level index 5, and sick at
// level index 8.
class CheckBabies_Pajamas : public eng::Behaviour {
public:
    eng::Ref<eng::Object> diaper, pajama, body;

    void onStarted() override;

    static void describe(eng::ClassInfo& c);
};
