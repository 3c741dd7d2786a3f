#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Slider;
class Text;
}  // namespace eng

// The main menu: Play goes straight to the Episode 2 level list, Select Episode to the episode
// selection; the store, rating and privacy links go through the ad facade.
class MainMenu : public eng::Behaviour {
public:
    static constexpr float secondsBeforeLoad = 1.5f;

    eng::Ref<eng::Object> loading;        // the loading overlay
    eng::Ref<eng::Slider> loadingSlider;  // its progress bar
    eng::Ref<eng::Text> LoadingText;      // its percentage

    void onStarted() override;

    void Play();           // loading shown, then the Episode 2 level list, bypassing the Episode 2 gate
    void SelectEpisode();  // loading shown, then the episode selection
    void MoreGames();
    void RateUs();
    void PrivacyPolicy();
    // Waits 1.5 s, then loads `levelName` asynchronously, showing the progress every frame.
    eng::Routine Loading(std::string levelName);

    static void describe(eng::ClassInfo& c);

private:
    void showLoadingAndGo(std::string_view scene);
};
