/*
 * Reacts to a result panel being shown: the object's name picks the outcome, an ad is requested
 * and a line with the level number is logged.
 */
#include "game/episode1/addsonthis.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/AdFacade.h"
#include "game/core/ScreenLogger.h"
#include "game/episode1/GameManager.h"

namespace {
std::string levelLabel() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        eng::Log::error("addsonthis: no GameManager in the scene; the level number reads as 1");
        return "1";
    }
    // The index counts from 0, so 4 is logged as level 5.
    return std::to_string(gm->currentLevel + 1);
}
}  // namespace

void addsonthis::onEnabled() {
    const std::string& name = object().name();
    if (name == "GameWin") {
        AdFacade::current().Show_Ads();
        ScreenLogger::current().LogScreen("Lumadel Android Level " + levelLabel() + " Completed");
        engine().setTimeScale(0);
    } else if (name == "GameOver") {
        AdFacade::current().Show_Ads();
        ScreenLogger::current().LogScreen("Lumadel Android Level " + levelLabel() + " Failed");
    }
}

// Time stopped by the winning panel would otherwise stay at 0 after it closes.
void addsonthis::onDisabled() { engine().setTimeScale(1); }

void addsonthis::describe(eng::ClassInfo& c) { c.name = "addsonthis"; }
