/*
 * Assembles the episode choice screen: the behaviour goes on the canvas, the JSON layout is built
 * against it, and the card, badge and overlay parts are then looked up by name and handed to its
 * fields.
 */
#include "content/menus/ModeSelectionScene.h"

#include "content/SceneBasics.h"
#include "content/menus/HomeBackdrop.h"
#include "content/ui/UiLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/ModeSelection.h"

void buildModeSelectionScene(eng::Engine& engine) {
    constexpr const char* file = "menus/mode_selection.json";
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, "Mode Selection");
    auto* screen = canvas->addComponent<ModeSelection>();
    // The lookups of "EP2" and "EP2/video" search what this creates, so it has to come before
    // them.
    layout.buildScreen(*canvas, screen);
    buildHomeBackdrop(engine);

    // The badge sits on the Episode 2 card, which stays closed until the gate opens.
    screen->EP2 = findIn<eng::Button>(*canvas, "EP2", file);
    screen->video = findObjectIn(*canvas, "EP2/video", file);
    eng::Object* overlay = layout.loadingOverlay(*canvas, true, true);
    screen->loading = overlay;
    screen->loadingSlider = findIn<eng::Slider>(*overlay, "Bar", file);
    screen->LoadingText = findIn<eng::Text>(*overlay, "Percent", file);
    eng::Ref<ModeSelection> self = screen;
    // The reference is asked again at each press, and a null one makes the key do nothing.
    addBackKey(engine, {{overlay, {}}, {{}, [self] {
                                            if (ModeSelection* s = self.get()) s->Back();
                                        }}});
}
