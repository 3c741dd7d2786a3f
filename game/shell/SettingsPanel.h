#pragma once
#include "engine/core/Behaviour.h"
#include "game/core/PlayerSettings.h"

#include <array>

namespace eng {
class Slider;
class Text;
}  // namespace eng

// The settings panel over the main menu or a level's pause panel: the music, sounds and speech
// volumes (a slider and - / + steps each), speech on or off, and fullscreen. Every change is
// stored and applied at once. While it shows, the back key closes it and goes no further.
// Lives on an object that stays active; `panel` is what Open shows.
class SettingsPanel : public eng::Behaviour {
public:
    enum Volume { Music = 0, Sounds = 1, Speech = 2 };  // the int argument of the volume operations

    eng::Ref<eng::Object> panel;
    std::array<eng::Ref<eng::Slider>, 3> sliders;     // by Volume, 0..100
    std::array<eng::Ref<eng::Text>, 3> volumeLabels;  // "70%"
    eng::Ref<eng::Text> speechLabel;                  // the speech switch's caption
    eng::Ref<eng::Text> fullscreenLabel;              // the fullscreen switch's caption

    void onEnabled() override;
    void onDisabled() override;

    void Open();
    void Close();
    void VolumeDown(int volume);
    void VolumeUp(int volume);
    void SetMusicVolume(float percent);
    void SetSoundVolume(float percent);
    void SetSpeechVolume(float percent);
    void ToggleSpeech();
    void ToggleFullscreen();

    bool showing() const;
    const PlayerSettings& settings() const { return settings_; }

    static void describe(eng::ClassInfo& c);

private:
    int* volumeField(int volume);  // null (and an error line) for no such volume
    void setVolume(int volume, int percent);
    void changed();  // stores, applies and shows the settings
    void show();
    void takeBackKey();

    PlayerSettings settings_;
};
