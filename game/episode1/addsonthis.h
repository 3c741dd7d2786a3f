#pragma once
#include "engine/core/Behaviour.h"

// On the two result panels, acting by the panel's name: "GameWin" asks for an interstitial, logs
// the completion and stops time; "GameOver" asks for one and logs the failure. Hiding either panel
// sets the time scale back to 1.
class addsonthis : public eng::Behaviour {
public:
    void onEnabled() override;
    void onDisabled() override;

    static void describe(eng::ClassInfo& c);
};
