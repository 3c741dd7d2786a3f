/*
 * Runs the Episode 1 level list from the saved progress. Starting the screen reads the unlocked
 * level and sets the buttons; after that, the operations registered in describe act on the store,
 * the scene and the ad facade. The store is the shared state: an unlock writes it first and
 * refresh then reads it back, while unlockLevelNum keeps the value read at the start.
 */
#include "game/shell/LevelSelection.h"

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

void LevelSelection::onStarted() {
    // Gameplay can be left while paused.
    engine().setTimeScale(1);
    instance = this;
    unlockLevelNum = Progress::unlockedLevel(services().store(), ProgressKeys::UnlockedLevel);
    eng::Log::info("Unlocked Level : " + std::to_string(unlockLevelNum));
    refresh();
    ScreenLogger::current().LogScreen("Level Selection EP1");
}

void LevelSelection::PlayLevel(int lvl) {
    eng::PrefStore& store = services().store();
    // Durable before the scene changes, even if the game is killed while the level loads.
    store.write(ProgressKeys::CurentLevel, lvl);
    store.flush();
    if (eng::Object* o = loading.get()) o->setActive(true);
    // Names the operation that describe registers as "LOAD", so the two strings must stay the
    // same.
    invoke("LOAD", secondsBeforeGameplay);
    AdFacade::current().Show_Ads();
}

// With 2 stored, buttons 0 to 2 are open and button 3 shows the badge. UnlockLvlOnWatch(3) stores
// 3, so the refresh opens button 3 and puts the badge on button 4.
void LevelSelection::UnlockLvlOnWatch(int i) {
    // The level opens at the press, whatever becomes of the video.
    services().store().write(ProgressKeys::UnlockedLevel, i);
    // Granted at the press, so durable at the press.
    services().store().flush();
    refresh();
    AdFacade::current().Show_Rewarded_Ads();
    ScreenLogger::current().LogScreen(" RV Level " + std::to_string(i + 1) + " EP1");
}

void LevelSelection::BackButton() {
    if (eng::Object* o = loading.get()) o->setActive(true);
    engine().loadScene(std::string(SceneNames::Customization));
}

void LevelSelection::Rate() { AdFacade::current().Show_Rating(); }

void LevelSelection::LOAD() { engine().loadScene(std::string(SceneNames::GamePlay)); }

void LevelSelection::refresh() {
    eng::Object* list = levels.get();
    // An unset or empty list is logged and the buttons keep their look; the child(0) dereference
    // below relies on this check.
    if (!list || list->childCount() == 0) {
        eng::Log::error("LevelSelection: `levels` has no child 0 holding the level buttons");
        return;
    }
    LevelButtons::refresh(*list->child(0), services().store(), ProgressKeys::UnlockedLevel);
}

void LevelSelection::describe(eng::ClassInfo& c) {
    c.name = "LevelSelection";
    c.operations.add("PlayLevel", &LevelSelection::PlayLevel);
    c.operations.add("UnlockLvlOnWatch", &LevelSelection::UnlockLvlOnWatch);
    c.operations.add("BackButton", &LevelSelection::BackButton);
    c.operations.add("Rate", &LevelSelection::Rate);
    c.operations.add("LOAD", &LevelSelection::LOAD);
}
