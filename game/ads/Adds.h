#pragma once
#include "engine/core/Behaviour.h"

// The ad start-up: initialises the networks once per run and writes the ad switches. It has no
// guard against a second copy, so it lives in the scene that loads once per run (the splash).
class Adds : public eng::Behaviour {
public:
    bool SmartBanner = false;  // the top banner uses the full-width smart size
    bool TopBanner = false;    // the top banner uses the standard size
    bool IsAmazon = false;     // the Amazon build

    void onCreated() override;  // "banner", the mediation network, "AmazonAds", "Show_Ads"
    void onStarted() override;  // kept, screen awake, the interstitial network, the adapter's request

    static void describe(eng::ClassInfo& c);
};
