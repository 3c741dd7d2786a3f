#include "app/Autopilot.h"
#include "content/GameScenes.h"
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/net/HttpService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/PlayerConditioner.h"
#include "tests/support/AnalyticsHits.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
// The whole game in process, as the headless front end runs it: the real scenes, the autopilot
// playing a level, and the test adding a player's keys on top. Frames are the fixed 1/60 s.
class LevelOutcomeRun : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        declareGameSettings(doubles.settings);
        doubles.settings.loadString("{}", "test settings");
        engine.emplace(doubles.services);
        eng::Http::pollEveryFrame(*engine);
        graphics.emplace(*engine);
        physics.emplace(*engine);
        navigation.emplace(*engine);
        ui.emplace(*engine);
        ui->setScreenSize(graphics->screenSize());
        registerGameScenes(*engine);
    }
    void TearDown() override {
        autopilot.reset();
        ui.reset();
        navigation.reset();
        physics.reset();
        graphics.reset();
        engine.reset();
    }

    void frame() {
        if (autopilot) autopilot->beforeFrame();
        engine->step(1.0 / 60);
    }
    // Steps until `done` or `limit` frames; false when the limit came first.
    bool runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void playLevel(int level) {
        autopilot.emplace(*engine, *ui, AutoplayRequest{level}, [](const std::string&) {});
        engine->loadFirstScene();
    }
    static bool won() {
        GameManager* gm = GameManager::instance.get();
        return gm && gm->gameWinDailog && gm->gameWinDailog->activeInHierarchy();
    }
    std::vector<std::string> outcomeScreens() const {
        std::vector<std::string> out;
        for (const std::string& s : testsupport::screensOf(doubles.http.requestedUrls()))
            if (s.ends_with(" Completed") || s.ends_with(" Failed") || s.ends_with(" Skipped")) out.push_back(s);
        return out;
    }
    int gamePlayLoads() const {
        int n = 0;
        for (const auto& e : doubles.trace.capturedOfType("scene_loaded")) n += e["name"] == "Game Play";
        return n;
    }

    testsupport::TestServices doubles;
    std::optional<eng::Engine> engine;
    std::optional<eng::RenderSystem> graphics;
    std::optional<eng::PhysicsWorld> physics;
    std::optional<eng::Navigation> navigation;
    std::optional<eng::UiSystem> ui;
    std::optional<Autopilot> autopilot;
};

}  // namespace

TEST_F(LevelOutcomeRun, SpaceTappedUnderTheLoaderAfterTheHoldWinEarnsNothingMore) {
    playLevel(7);
    ASSERT_TRUE(runUntil(won, 60 * 200)) << "level 7 was not won";
    ASSERT_EQ(doubles.store.read(ProgressKeys::Points), 400);
    int loadsBefore = gamePlayLoads();
    // The win's interstitial covers the panel until the autopilot closes it with its close button.
    ASSERT_TRUE(runUntil([&] { return ui->pressBound("Next"); }, 60 * 10));
    for (int tap = 0; tap < 20; ++tap) {
        engine->input().setKey("Space", true);
        frame();
        engine->input().setKey("Space", false);
        frame();
    }
    EXPECT_TRUE(runUntil([&] { return gamePlayLoads() > loadsBefore; }, 60 * 5)) << "the loader hangs";
    EXPECT_EQ(doubles.store.read(ProgressKeys::Points), 400);
    EXPECT_EQ(outcomeScreens(), (std::vector<std::string>{"Lumadel Android Level 8 Completed"}));
}

// The real level 0: the autopilot carries the baby to the cot; the player waits there and drops
// her with 1 s left. The countdown ends first, so the level fails once, and Restart from the fail
// panel loads again although the drop's completion was still pending.
TEST_F(LevelOutcomeRun, TheLastDropWithOneSecondLeftEndsInOneOutcomeAndRestartStillLoads) {
    playLevel(0);
    auto atTheCot = [] {
        GameManager* gm = GameManager::instance.get();
        PlayerConditioner* pc = PlayerConditioner::instance.get();
        return gm && pc && gm->prompt() == GameManager::Prompt::Action && pc->CollInfo &&
               pc->CollInfo->name() == "dropPointBaby";
    };
    for (int i = 0; i < 60 * 150 && !atTheCot(); ++i) {
        autopilot->beforeFrame();
        if (atTheCot()) break;  // the player takes over before the autopilot presses
        engine->step(1.0 / 60);
    }
    ASSERT_TRUE(atTheCot()) << "the autopilot never reached the cot";
    autopilot->interrupted();  // lets go of the walk button
    autopilot.reset();
    GameManager& gm = *GameManager::instance;
    ASSERT_TRUE(runUntil([&] { return gm.secondsLeft() <= 1 || !atTheCot(); }, 60 * 130));
    ASSERT_TRUE(atTheCot());
    ASSERT_TRUE(ui->pressBound("ActionBtnFun"));
    ASSERT_TRUE(runUntil([&] { return gm.gameOverDailog->activeInHierarchy(); }, 60 * 2));
    int loadsBefore = gamePlayLoads();
    // The fail panel's interstitial is closed the way a player would, then Restart.
    auto cardUp = [] {
        eng::AdNetworkHost* host = eng::AdNetworkHost::get();
        return host && host->card();
    };
    ASSERT_TRUE(runUntil([&] { return !cardUp() || (ui->pressBound("close"), false); }, 60 * 3));
    ASSERT_TRUE(ui->pressBound("Restart"));
    EXPECT_TRUE(runUntil([&] { return gamePlayLoads() > loadsBefore; }, 60 * 5)) << "the loader hangs";
    EXPECT_EQ(outcomeScreens(), (std::vector<std::string>{"Lumadel Android Level 1 Failed"}));
    EXPECT_FALSE(doubles.store.has(ProgressKeys::Points)) << "nothing was earned";
}
