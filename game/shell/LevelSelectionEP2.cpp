/*
 * Runs the Episode 2 level list on its own pair of store keys. Starting the screen reads the
 * unlocked level and sets the buttons. Play and Back both show the overlay and hand a scene name
 * to the Loading routine, which moves the progress bar until the load is done. An unlock goes
 * through the store: it is written first, then refresh sets the buttons from it.
 */
#include "game/shell/LevelSelectionEP2.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "game/core/AdFacade.h"
#include "game/core/Progress.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"
#include "game/shell/LevelButtons.h"
#include "game/shell/LoadingProgress.h"

void LevelSelectionEP2::onStarted() {
    // Gameplay can be left while paused.
    engine().setTimeScale(1);
    instance = this;
    unlockLevelNum = Progress::unlockedLevel(services().store(), ProgressKeys::EP2_UnlockedLevel);
    refresh();
    ScreenLogger::current().LogScreen("Lumadel android Level Selection");
}

void LevelSelectionEP2::PlayLevel(int lvl) {
    eng::PrefStore& store = services().store();
    // Durable before the scene changes, even if the game is killed while the level loads.
    store.write(ProgressKeys::Ep2_currentLvl, lvl);
    store.flush();
    if (eng::Object* o = loading.get()) o->setActive(true);
    // Unlike LOAD, which changes scene directly, this goes through the routine so that the bar can
    // move while the level loads.
    startRoutine(Loading(std::string(SceneNames::GameEpisode2)));
    AdFacade::current().Show_Ads();
}

void LevelSelectionEP2::UnlockLvlOnWatch(int i) {
    // The level opens at the press, whatever becomes of the video.
    services().store().write(ProgressKeys::EP2_UnlockedLevel, i);
    // Granted at the press, so durable at the press.
    services().store().flush();
    // Must follow the write, because refresh takes the unlocked level from the store and not from
    // unlockLevelNum.
    refresh();
    AdFacade::current().Show_Rewarded_Ads();
    // Levels count from 0 in the code and from 1 in the label: i = 3 is logged as " RV Level 4
    // EP2".
    ScreenLogger::current().LogScreen(" RV Level " + std::to_string(i + 1) + " EP2");
}

void LevelSelectionEP2::BackButton() {
    if (eng::Object* o = loading.get()) o->setActive(true);
    startRoutine(Loading(std::string(SceneNames::MainMenu)));
}

void LevelSelectionEP2::Rate() { AdFacade::current().Show_Rating(); }

void LevelSelectionEP2::LOAD() { engine().loadScene(std::string(SceneNames::GameEpisode2)); }

// The name is taken by value because the routine outlives the call that starts it: its frame keeps
// its own copy across every co_await.
eng::Routine LevelSelectionEP2::Loading(std::string levelName) {
    auto load = engine().loadSceneAsync(levelName);
    // A null operation ends the routine at once. Otherwise the bar is set once per frame, and the
    // loop ends without a last update when the load is done.
    while (load && !load->isDone()) {
        LoadingProgress::show(*load, loadingSlider);
        co_await eng::nextFrame();
    }
}

void LevelSelectionEP2::refresh() {
    eng::Object* list = levels.get();
    if (!list || list->childCount() == 0) {
        eng::Log::error("LevelSelectionEP2: `levels` has no child 0 holding the level buttons");
        return;
    }
    LevelButtons::refresh(*list->child(0), services().store(), ProgressKeys::EP2_UnlockedLevel);
}

void LevelSelectionEP2::describe(eng::ClassInfo& c) {
    c.name = "LevelSelectionEP2";
    c.operations.add("PlayLevel", &LevelSelectionEP2::PlayLevel);
    c.operations.add("UnlockLvlOnWatch", &LevelSelectionEP2::UnlockLvlOnWatch);
    c.operations.add("BackButton", &LevelSelectionEP2::BackButton);
    c.operations.add("Rate", &LevelSelectionEP2::Rate);
    c.operations.add("LOAD", &LevelSelectionEP2::LOAD);
    c.operations.add("Loading", &LevelSelectionEP2::Loading);
}
