#include "game/ads/ShowGameAds.h"

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"
#include "game/ads/AddsCalling.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"

void loadNativeAdScene(eng::Engine& engine) {
    engine.loadScene(std::string(SceneNames::NativeAdScene));
    // The load takes effect next frame, so the screen logged is the one the button was on.
    ScreenLogger::current().LogScreen(engine.activeScene());
}

void ShowGameAds::onGui() {
    if (eng::Gui::button({700, 150, 500, 70}, "Show_Ads")) AddsCalling::Show_Ads();
    if (eng::Gui::button({700, 225, 500, 70}, "Show_Rewarded_Ads")) AddsCalling::Show_Rewarded_Ads();
    if (eng::Gui::button({700, 300, 500, 70}, "Show_Amazon_Ads")) AddsCalling::Amazon_Show_Ads();
    if (eng::Gui::button({700, 375, 500, 70}, "Load_FB_Native_Scene")) loadNativeAdScene(engine());
}

void ShowGameAds::describe(eng::ClassInfo& c) { c.name = "ShowGameAds"; }
