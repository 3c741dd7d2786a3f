/*
 * Edits a working copy of the player's settings and shows it on the panel. Open loads the copy
 * from the store; each volume step, slider move or switch then changes it and ends in changed(),
 * which saves, applies and redraws. Close hides the panel and flushes the store. A back-key system
 * runs while the component is enabled, whether or not the panel is showing.
 */
#include "game/shell/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* who = "SettingsPanel";
const char* onOff(bool on) { return on ? "On" : "Off"; }
}  // namespace

void SettingsPanel::onEnabled() {
    // Registered under `this` as owner, which is how onDisabled finds it again. The lambda holds a
    // plain pointer to this component, so the two calls must stay paired.
    engine().addSystem(eng::FramePhase::Updates, eng::systemOrder::settingsBackKey, "settings back key", this,
                       [this] { takeBackKey(); });
}

void SettingsPanel::onDisabled() { engine().removeSystems(this); }

// Asks about the whole hierarchy, so a panel that is active under a hidden parent does not count
// as showing and does not take the back key.
bool SettingsPanel::showing() const { return panel && panel->activeInHierarchy(); }

void SettingsPanel::takeBackKey() {
    eng::Input& input = engine().input();
    if (!showing() || !input.backKeyUp()) return;
    // Consumed only when the panel really closes; in all other cases the key is left for whoever
    // handles it next.
    input.consumeKey("Escape");
    Close();
}

void SettingsPanel::Open() {
    if (!panel) {
        eng::Log::error(std::string(who) + ": no panel to open");
        return;
    }
    settings_ = PlayerSettings::load(services().store());
    // F11 may have switched the window since the setting was stored.
    settings_.fullscreen = services().device().fullscreen();
    panel->setActive(true);
    show();
}

void SettingsPanel::Close() {
    // Closing a panel that is not showing does nothing, not even a flush.
    if (!showing()) return;
    panel->setActive(false);
    services().store().flush();
}

// Returns a pointer into settings_, so writing through it changes the working copy directly.
// Callers must check for null before using it.
int* SettingsPanel::volumeField(int volume) {
    switch (volume) {
        case Music: return &settings_.musicVolume;
        case Sounds: return &settings_.soundVolume;
        case Speech: return &settings_.speechVolume;
        default: eng::Log::error(std::string(who) + ": no volume " + std::to_string(volume)); return nullptr;
    }
}

// The buttons and sliders all end here, so this clamp is what keeps a volume between 0 and
// maxVolume.
void SettingsPanel::setVolume(int volume, int percent) {
    int* field = volumeField(volume);
    if (!field) return;
    *field = std::clamp(percent, 0, PlayerSettings::maxVolume);
    changed();
}

// Rounds up to a whole step and then takes one off. With a step of 10, 75 gives 84 / 10 = 8, so 80
// - 10 = 70, and 70 gives 79 / 10 = 7, so 60. At 0 the result is -10, which setVolume clamps back
// to 0.
void SettingsPanel::VolumeDown(int volume) {
    // To the step below, so a dragged 73 goes to 70, then 60.
    if (int* field = volumeField(volume))
        setVolume(volume,
                  (*field - 1 + PlayerSettings::volumeStep) / PlayerSettings::volumeStep * PlayerSettings::volumeStep -
                      PlayerSettings::volumeStep);
}

// Integer division drops the part step before one is added: with a step of 10, both 70 and 73 go
// to 80. A result past the top is clamped in setVolume.
void SettingsPanel::VolumeUp(int volume) {
    if (int* field = volumeField(volume))
        setVolume(volume, (*field / PlayerSettings::volumeStep + 1) * PlayerSettings::volumeStep);
}

// The slider's float is rounded to the nearest whole percent, so 72.6 is stored as 73.
void SettingsPanel::SetMusicVolume(float percent) { setVolume(Music, static_cast<int>(std::lround(percent))); }
void SettingsPanel::SetSoundVolume(float percent) { setVolume(Sounds, static_cast<int>(std::lround(percent))); }
void SettingsPanel::SetSpeechVolume(float percent) { setVolume(Speech, static_cast<int>(std::lround(percent))); }

void SettingsPanel::ToggleSpeech() {
    settings_.speech = !settings_.speech;
    changed();
}

void SettingsPanel::ToggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    changed();
}

void SettingsPanel::changed() {
    settings_.save(services().store());
    settings_.apply(services());
    // Redrawn last, so that the slider and label show the value after clamping.
    show();
}

void SettingsPanel::show() {
    // In the order of the Volume enum, because v indexes this array as well as the sliders and
    // labels.
    const int volumes[] = {settings_.musicVolume, settings_.soundVolume, settings_.speechVolume};
    for (int v = Music; v <= Speech; ++v) {
        // Without notifying: showing a value must not store it again.
        if (sliders[v]) sliders[v]->setValueWithoutNotify(static_cast<float>(volumes[v]));
        if (volumeLabels[v]) volumeLabels[v]->setText(std::to_string(volumes[v]) + "%");
    }
    if (speechLabel) speechLabel->setText(std::string("Speech: ") + onOff(settings_.speech));
    if (fullscreenLabel) fullscreenLabel->setText(std::string("Fullscreen: ") + onOff(settings_.fullscreen));
}

void SettingsPanel::describe(eng::ClassInfo& c) {
    c.name = "SettingsPanel";
    auto& ops = c.operations;
    ops.add("Open", &SettingsPanel::Open);
    ops.add("Close", &SettingsPanel::Close);
    ops.add("VolumeDown", &SettingsPanel::VolumeDown);
    ops.add("VolumeUp", &SettingsPanel::VolumeUp);
    ops.add("SetMusicVolume", &SettingsPanel::SetMusicVolume);
    ops.add("SetSoundVolume", &SettingsPanel::SetSoundVolume);
    ops.add("SetSpeechVolume", &SettingsPanel::SetSpeechVolume);
    ops.add("ToggleSpeech", &SettingsPanel::ToggleSpeech);
    ops.add("ToggleFullscreen", &SettingsPanel::ToggleFullscreen);
}
