/*
 * Lets the player choose an episode and keeps the gate in front of Episode 2. The gate is the
 * stored value "epv": the screen reads it at the start to set the button, and again at each
 * Episode 2 press to choose between unlocking and loading. Each way out of the screen runs through
 * the Loading routine, which shows the overlay itself, so its callers do not have to.
 */
#include "game/shell/ModeSelection.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/core/AdFacade.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"
#include "game/shell/LoadingProgress.h"

void ModeSelection::onStarted() {
    if (services().store().read(ProgressKeys::epv) == 1) openEpisode2Button();
    ScreenLogger::current().LogScreen("Mode Selection");
}

void ModeSelection::LoadEpisode1() {
    startRoutine(Loading(std::string(SceneNames::Customization)));
    ScreenLogger::current().LogScreen("EP 1 Selected");
}

void ModeSelection::LoadEpisode2() {
    eng::PrefStore& store = services().store();
    // The gate is read anew at each press. With 0 stored, the press unlocks and stays here; the
    // next press then reads the stored 1 and takes this branch.
    if (store.read(ProgressKeys::epv) != 0) {
        startRoutine(Loading(std::string(SceneNames::LevelSelectionEp2)));
        ScreenLogger::current().LogScreen("EP 2 Selected");
        return;
    }
    // Episode 2 opens at the press, whatever becomes of the video.
    openEpisode2Button();
    store.write(ProgressKeys::epv, 1);
    store.flush();
    AdFacade::current().Show_Rewarded_Ads();
    ScreenLogger::current().LogScreen("EP 2 Unlocked after RV");
}

void ModeSelection::Back() { startRoutine(Loading(std::string(SceneNames::MainMenu))); }

void ModeSelection::Rate() { AdFacade::current().Show_Rating(); }

// Shared by the start of the screen and the unlocking press, so both leave the button in the same
// state. Either reference may be unset.
void ModeSelection::openEpisode2Button() {
    if (eng::Object* badge = video.get()) badge->setActive(false);
    if (eng::Button* button = EP2.get()) button->setInteractable(true);
}

eng::Routine ModeSelection::Loading(std::string levelName) {
    if (eng::Object* o = loading.get()) o->setActive(true);
    co_await eng::waitSeconds(secondsBeforeLoad);
    // The load begins only after the wait, so until then the bar and percentage keep the values
    // they had.
    auto load = engine().loadSceneAsync(levelName);
    while (load && !load->isDone()) {
        LoadingProgress::show(*load, loadingSlider, LoadingText);
        co_await eng::nextFrame();
    }
}

void ModeSelection::describe(eng::ClassInfo& c) {
    c.name = "ModeSelection";
    c.operations.add("LoadEpisode1", &ModeSelection::LoadEpisode1);
    c.operations.add("LoadEpisode2", &ModeSelection::LoadEpisode2);
    c.operations.add("Back", &ModeSelection::Back);
    c.operations.add("Rate", &ModeSelection::Rate);
    c.operations.add("Loading", &ModeSelection::Loading);
}
