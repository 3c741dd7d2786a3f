#include "content/menus/MainMenuScene.h"

#include "content/SceneBasics.h"
#include "content/menus/HomeBackdrop.h"
#include "content/menus/MoreAppsPage.h"
#include "content/menus/SettingsPanelLayout.h"
#include "content/ui/UiLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/MainMenuIH.h"
#include "game/shell/MainMenu.h"

void buildMainMenuScene(eng::Engine& engine) {
    constexpr const char* file = "menus/main_menu.json";
    // Before the layout, so that it leaves with the menu while "2" is still there to find.
    engine.createObject("MainMenuIH")->addComponent<MainMenuIH>();
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, "Main Menu");
    auto* menu = canvas->addComponent<MainMenu>();
    layout.buildScreen(*canvas, menu);
    buildMoreAppsPage(*canvas);
    addSettingsButton(*canvas, addSettingsPanel(engine), "mainMenu");
    buildHomeBackdrop(engine);

    eng::Object* overlay = layout.loadingOverlay(*canvas, true, true);
    menu->loading = overlay;
    menu->loadingSlider = findIn<eng::Slider>(*overlay, "Bar", file);
    menu->LoadingText = findIn<eng::Text>(*overlay, "Percent", file);
    // The first screen: back leaves the game, unless a load is already under way.
    addBackKey(engine, {{overlay, {}}, {{}, [&engine] { engine.quit(); }}});
}
