#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

#include <string>

namespace eng {
class Slider;
class Text;
}  // namespace eng

// The Episode 2 level list: the same design as Episode 1's on Episode 2's keys, with Play and
// Back going through an asynchronous load shown on a progress bar.
class LevelSelectionEP2 : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<LevelSelectionEP2>> instance;  // the live list; set when it starts

    eng::Ref<eng::Object> loading;        // the loading overlay
    eng::Ref<eng::Text> LoadingText;      // present on the overlay; not written here
    eng::Ref<eng::Slider> loadingSlider;  // the overlay's progress bar
    eng::Ref<eng::Object> levels;         // child 0 holds the level buttons, button i for level i

    void onStarted() override;

    void PlayLevel(int lvl);       // stores and flushes "Ep2_currentLvl", then loads Episode 2
    void UnlockLvlOnWatch(int i);  // opens up to level i at the press and asks for a video
    void BackButton();             // to the main menu
    void Rate();
    void LOAD();  // loads Episode 2's gameplay at once
    // Loads `levelName` asynchronously at once, showing the progress on the bar every frame.
    eng::Routine Loading(std::string levelName);

    static void describe(eng::ClassInfo& c);

    int unlockedLevelNum() const { return unlockLevelNum; }

private:
    void refresh();

    int unlockLevelNum = 0;  // the unlocked level read when the screen starts
};
