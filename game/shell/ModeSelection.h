#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

// The episode selection: Episode 1 through the outfit shop, or Episode 2, which stays behind a
// one-time gate that opens on the first press together with a rewarded-video request.
class ModeSelection : public eng::Behaviour {
public:
    static constexpr float secondsBeforeLoad = 1.5f;

    eng::Ref<eng::Object> loading;        // the loading overlay
    eng::Ref<eng::Object> video;          // the video badge on the Episode 2 button
    eng::Ref<eng::Slider> loadingSlider;  // the overlay's progress bar
    eng::Ref<eng::Text> LoadingText;      // the overlay's percentage
    eng::Ref<eng::Button> EP2;            // the Episode 2 button

    void onStarted() override;

    void LoadEpisode1();  // on to the outfit shop
    // First press ever: opens Episode 2 ("epv" = 1) and asks for a video, staying here. Later
    // presses load the Episode 2 level list.
    void LoadEpisode2();
    void Back();  // to the main menu
    void Rate();
    // Shows the overlay, waits 1.5 s, then loads `levelName` asynchronously, showing the progress.
    eng::Routine Loading(std::string levelName);

    static void describe(eng::ClassInfo& c);

private:
    void openEpisode2Button();
};
