#include "game/shell/ModeSelection.h"

#include "engine/core/Engine.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/ads/AddsCalling.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/shell/LoadingProgress.h"
#include "game/shell/ProgressKeys.h"
#include "game/shell/SceneNames.h"

void ModeSelection::onStarted() {
    if (eng::Prefs::get().read(ProgressKeys::epv) == 1) openEpisode2Button();
    GoogleAnalytics::instance.LogScreen("Mode Selection");
}

void ModeSelection::LoadEpisode1() {
    startRoutine(Loading(std::string(SceneNames::Customization)));
    GoogleAnalytics::instance.LogScreen("EP 1 Selected");
}

void ModeSelection::LoadEpisode2() {
    eng::PrefStore& store = eng::Prefs::get();
    if (store.read(ProgressKeys::epv) != 0) {
        startRoutine(Loading(std::string(SceneNames::LevelSelectionEp2)));
        GoogleAnalytics::instance.LogScreen("EP 2 Selected");
        return;
    }
    // Episode 2 opens at the press, whatever becomes of the video.
    openEpisode2Button();
    store.write(ProgressKeys::epv, 1);
    store.flush();
    AddsCalling::Show_Rewarded_Ads();
    GoogleAnalytics::instance.LogScreen("EP 2 Unlocked after RV");
}

void ModeSelection::Back() { startRoutine(Loading(std::string(SceneNames::MainMenu))); }

void ModeSelection::Rate() { AddsCalling::Show_Rating(); }

void ModeSelection::openEpisode2Button() {
    if (eng::Object* badge = video.get()) badge->setActive(false);
    if (eng::Button* button = EP2.get()) button->setInteractable(true);
}

eng::Routine ModeSelection::Loading(std::string levelName) {
    if (eng::Object* o = loading.get()) o->setActive(true);
    co_await eng::waitSeconds(secondsBeforeLoad);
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
