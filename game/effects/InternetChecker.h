#pragma once
#include "engine/core/Behaviour.h"

// A marker scenes carry where the network matters; it does nothing itself (the popups' view
// tells the player when the network is gone).
class InternetChecker : public eng::Behaviour {
public:
    static void describe(eng::ClassInfo& c) { c.name = "InternetChecker"; }
};
