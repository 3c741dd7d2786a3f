#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

namespace eng {
class Text;
}

// The Episode 1 level list: one button per level, the first closed level offered for a video,
// Play storing the chosen level and loading Episode 1's gameplay after a short overlay.
class LevelSelection : public eng::Behaviour {
public:
    static constexpr float secondsBeforeGameplay = 3;
    static inline eng::Instance<eng::Ref<LevelSelection>> instance;  // the live list; set when it starts

    eng::Ref<eng::Object> loading;    // the loading overlay
    eng::Ref<eng::Text> LoadingText;  // present on the overlay; not written here
    eng::Ref<eng::Object> levels;     // child 0 holds the level buttons, button i for level i

    void onStarted() override;

    void PlayLevel(int lvl);       // stores and flushes "CurentLevel", then gameplay in 3 s
    void UnlockLvlOnWatch(int i);  // opens up to level i at the press and asks for a video
    void BackButton();             // to the outfit shop
    void Rate();
    void LOAD();  // loads Episode 1's gameplay at once

    static void describe(eng::ClassInfo& c);

    int unlockedLevelNum() const { return unlockLevelNum; }

private:
    void refresh();
    int unlockLevelNum = 0;  // the unlocked level read when the screen starts
};
