#pragma once
#include "engine/core/Behaviour.h"

// The ad test screens' switcher, drawn in the immediate-mode GUI pass of the scene "Test" only.
class admobdemo : public eng::Behaviour {
public:
    eng::Ref<eng::Object> ShowGameAds;   // the screen of the facade's own requests
    eng::Ref<eng::Object> ShowIndieAds;  // the screen of each network by hand

    void onGui() override;

    static void describe(eng::ClassInfo& c);
};
