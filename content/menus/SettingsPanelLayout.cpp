/*
 * Builds the settings canvas and the buttons that open it, both from one JSON file. The panel's
 * rows are found by name and tied to the SettingsPanel behaviour, whose setters the sliders are
 * bound to. The panel has to be built before its buttons, since the pointer it returns is their
 * target; a null one yields no button.
 */
#include "content/menus/SettingsPanelLayout.h"

#include "content/Assets.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/SettingsPanel.h"

namespace {
constexpr const char* file = "menus/settings.json";
// Over the screens and their panels, under the ad cards and popups.
constexpr int sortingOrder = 50;
}  // namespace

SettingsPanel* addSettingsPanel(eng::Engine& engine) {
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, "Settings", sortingOrder);
    auto* settings = canvas->addComponent<SettingsPanel>();
    if (!layout.buildScreen(*canvas, settings)) return nullptr;
    eng::Object* panel = findObjectIn(*canvas, "SettingsPanel", file);
    if (!panel) return nullptr;
    settings->panel = panel;
    // Both arrays share their index with sliders and volumeLabels, so an entry moved in one has to
    // move in all. Index 0 looks up "Card/MusicSlider" and "Card/MusicValue" and binds
    // SetMusicVolume.
    const char* rows[] = {"Music", "Sounds", "Speech"};
    const char* setters[] = {"SetMusicVolume", "SetSoundVolume", "SetSpeechVolume"};
    for (int v = 0; v < 3; ++v) {
        const std::string row = std::string("Card/") + rows[v];
        if (auto* slider = findIn<eng::Slider>(*panel, row + "Slider", file)) {
            // The layout's sliders are progress bars; these the player drags.
            slider->setRange(0, PlayerSettings::maxVolume);
            slider->setInteractable(true);
            slider->bind(settings, setters[v]);
            settings->sliders[v] = slider;
        }
        settings->volumeLabels[v] = findIn<eng::Text>(*panel, row + "Value", file);
    }
    settings->speechLabel = findIn<eng::Text>(*panel, "Card/SpeechSwitch/Label", file);
    settings->fullscreenLabel = findIn<eng::Text>(*panel, "Card/FullscreenSwitch/Label", file);
    return settings;
}

void addSettingsButton(eng::Object& parent, SettingsPanel* panel, const std::string& opener) {
    if (!panel) return;
    auto root = Assets::read(file);
    if (!root) return;
    // A DataError from the opener's values is logged, and the parent goes without this button
    // while the rest of its screen stands.
    try {
        eng::DataNode o = (*root)["openers"][opener];
        o.allowOnly({"label", "style", "at", "size"});
        UiLayout layout(file);
        layout.button(parent, "Settings", o["label"].asString(), o["style"].asString(), o["at"].asVec2(),
                      o["size"].asVec2(), panel, "Open");
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
}
