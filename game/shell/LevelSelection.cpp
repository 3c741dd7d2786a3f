#include "game/shell/LevelSelection.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "game/ads/AddsCalling.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/shell/LevelButtons.h"
#include "game/shell/Progress.h"
#include "game/shell/ProgressKeys.h"
#include "game/shell/SceneNames.h"

void LevelSelection::onStarted() {
    // Gameplay can be left while paused.
    engine().setTimeScale(1);
    instance = this;
    unlockLevelNum = Progress::unlockedLevel(eng::Prefs::get(), ProgressKeys::UnlockedLevel);
    eng::Log::info("Unlocked Level : " + std::to_string(unlockLevelNum));
    refresh();
    GoogleAnalytics::instance.LogScreen("Level Selection EP1");
}

void LevelSelection::PlayLevel(int lvl) {
    eng::PrefStore& store = eng::Prefs::get();
    // Durable before the scene changes, even if the game is killed while the level loads.
    store.write(ProgressKeys::CurentLevel, lvl);
    store.flush();
    if (eng::Object* o = loading.get()) o->setActive(true);
    invoke("LOAD", secondsBeforeGameplay);
    AddsCalling::Show_Ads();
}

void LevelSelection::UnlockLvlOnWatch(int i) {
    // The level opens at the press, whatever becomes of the video.
    eng::Prefs::get().write(ProgressKeys::UnlockedLevel, i);
    // Granted at the press, so durable at the press.
    eng::Prefs::get().flush();
    refresh();
    AddsCalling::Show_Rewarded_Ads();
    GoogleAnalytics::instance.LogScreen(" RV Level " + std::to_string(i + 1) + " EP1");
}

void LevelSelection::BackButton() {
    if (eng::Object* o = loading.get()) o->setActive(true);
    engine().loadScene(std::string(SceneNames::Customization));
}

void LevelSelection::Rate() { AddsCalling::Show_Rating(); }

void LevelSelection::LOAD() { engine().loadScene(std::string(SceneNames::GamePlay)); }

void LevelSelection::refresh() {
    eng::Object* list = levels.get();
    if (!list || list->childCount() == 0) {
        eng::Log::error("LevelSelection: `levels` has no child 0 holding the level buttons");
        return;
    }
    LevelButtons::refresh(*list->child(0), eng::Prefs::get(), ProgressKeys::UnlockedLevel);
}

void LevelSelection::describe(eng::ClassInfo& c) {
    c.name = "LevelSelection";
    c.operations.add("PlayLevel", &LevelSelection::PlayLevel);
    c.operations.add("UnlockLvlOnWatch", &LevelSelection::UnlockLvlOnWatch);
    c.operations.add("BackButton", &LevelSelection::BackButton);
    c.operations.add("Rate", &LevelSelection::Rate);
    c.operations.add("LOAD", &LevelSelection::LOAD);
}
