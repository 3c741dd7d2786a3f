#pragma once
#include "engine/core/Behaviour.h"

// Ad test screen: the facade's own requests, one button each.
class ShowGameAds : public eng::Behaviour {
public:
    void onGui() override;

    static void describe(eng::ClassInfo& c);
};

// The test screens' "Load_FB_Native_Scene": opens the native-ad scene and logs the scene it was pressed in
// (the load takes effect next frame) as a screen.
void loadNativeAdScene(eng::Engine& engine);
