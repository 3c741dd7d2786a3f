/*
 * Handles the main menu's buttons. The two ways into the game share showLoadingAndGo, which puts
 * up the overlay and starts the Loading routine; the routine waits, loads the scene and reports
 * progress to the bar and the percentage. The other buttons pass straight to the ad facade and
 * leave the scene alone.
 */
#include "game/shell/MainMenu.h"

#include "engine/core/Engine.h"
#include "game/core/AdFacade.h"
#include "game/core/SceneNames.h"
#include "game/core/ScreenLogger.h"
#include "game/shell/LoadingProgress.h"

void MainMenu::onStarted() {
    // Gameplay may have been left paused.
    engine().setTimeScale(1);
    ScreenLogger::current().LogScreen("Lumadel android Main Menu");
}

void MainMenu::Play() { showLoadingAndGo(SceneNames::LevelSelectionEp2); }

void MainMenu::SelectEpisode() { showLoadingAndGo(SceneNames::ModeSelection); }

void MainMenu::MoreGames() { AdFacade::current().More_Games(); }

void MainMenu::RateUs() { AdFacade::current().Show_Rating(); }

void MainMenu::PrivacyPolicy() { AdFacade::current().Open_PrivacyPolicy(); }

void MainMenu::showLoadingAndGo(std::string_view scene) {
    if (eng::Object* o = loading.get()) o->setActive(true);
    // The view is copied into a string here, so the routine owns the name and does not depend on
    // the caller's text after its first wait.
    startRoutine(Loading(std::string(scene)));
}

eng::Routine MainMenu::Loading(std::string levelName) {
    co_await eng::waitSeconds(secondsBeforeLoad);
    auto load = engine().loadSceneAsync(levelName);
    // Without a load operation there is nothing to follow, so the routine just ends.
    while (load && !load->isDone()) {
        LoadingProgress::show(*load, loadingSlider, LoadingText);
        co_await eng::nextFrame();
    }
}

void MainMenu::describe(eng::ClassInfo& c) {
    c.name = "MainMenu";
    c.operations.add("Play", &MainMenu::Play);
    c.operations.add("SelectEpisode", &MainMenu::SelectEpisode);
    c.operations.add("MoreGames", &MainMenu::MoreGames);
    c.operations.add("RateUs", &MainMenu::RateUs);
    c.operations.add("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    c.operations.add("Loading", &MainMenu::Loading);
}
