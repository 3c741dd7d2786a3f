#pragma once
#include "engine/core/Behaviour.h"

// Refreshes the more-apps page every 11 seconds once its Timer is started by name.
class DOYU1 : public eng::Behaviour {
public:
    eng::Routine Timer();

    static void describe(eng::ClassInfo& c);
};
