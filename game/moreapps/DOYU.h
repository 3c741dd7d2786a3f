#pragma once
#include "engine/core/Behaviour.h"

// Refreshes the more-apps page every 31 seconds once its Timer is started by name; the object
// stays across scene loads.
class DOYU : public eng::Behaviour {
public:
    void onStarted() override;
    eng::Routine Timer();

    static void describe(eng::ClassInfo& c);
};
