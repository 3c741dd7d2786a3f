#pragma once
#include "engine/core/Behaviour.h"

// Opens the ad test screens.
class NativeAdsController : public eng::Behaviour {
public:
    void NextScene();  // loads "Test" at once

    static void describe(eng::ClassInfo& c);
};
