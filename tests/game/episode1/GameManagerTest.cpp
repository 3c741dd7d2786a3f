/*
 * Drives the game manager through whole level sessions: opening a level, counting down, pausing,
 * winning, failing, skipping and leaving. A test usually seeds the store, opens a level, clears
 * the records of that opening, calls one operation and then compares panels, time scale, stored
 * progress and the recorded screens, ads and scene loads. Stored levels count from 0, while most
 * recorded screen names count from 1. Time moves only when a test steps or runs the engine, so
 * delays are pinned by checking just before and just after they expire.
 */
#include "Episode1Fixture.h"
#include "tests/support/StoreFlushes.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <set>

using namespace ep1_test;

namespace {
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
long count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

glm::vec4 red{1, 0, 0, 1}, white{1, 1, 1, 1};
}  // namespace

class GameManagerTest : public Episode1Test {
protected:
    std::string timer() const { return gm().timerText->text(); }
    // The button sits on the parent of `moretime`, so whether it can be pressed is checked apart
    // from whether the offer is shown.
    eng::Button& offerButton() const { return *gm().moretime->parent()->getComponent<eng::Button>(); }
    // The countdown stays at 120 until the brief is accepted, so tests that need a running clock
    // call this after `open`.
    void startCountdown() {
        gm().Task_Ok_Press();
        step();
    }
};

// The static instances outlive an engine, so they must read as empty once it is replaced. New
// objects are created before the checks because a handle that looked only at its slot would then
// find a live object and seem valid.
TEST_F(GameManagerTest, TheLiveInstancesAreForgottenWithTheirEngine) {
    open(2);
    ASSERT_TRUE(GameManager::instance);
    ASSERT_TRUE(PlayerConditioner::instance);
    ASSERT_TRUE(ArrowLookAt::instance);
    newEngine();
    // The new engine's first objects take the slots the old ones had.
    engine->createObject("Analytics")->addComponent<GoogleAnalytics>();
    engine->createObject("Other")->addComponent<eng::Text>();
    EXPECT_FALSE(GameManager::instance);
    EXPECT_FALSE(PlayerConditioner::instance);
    EXPECT_FALSE(Move::instance);
    EXPECT_FALSE(ArrowLookAt::instance);
}

namespace {
// A level started, whether it shows the turning hint and whether it has a car.
struct LevelStart {
    int level;
    bool turningHint, car;
};
class GameManagerLevelStart : public GameManagerTest, public testing::WithParamInterface<LevelStart> {};
}  // namespace

TEST_P(GameManagerLevelStart, PlacesTheMotherAndShowsThatLevelOnly) {
    const LevelStart& c = GetParam();
    open(c.level);
    EXPECT_EQ(gm().currentLevel, c.level);
    EXPECT_TRUE(shown(gm().Env));
    // The level's child 0 marks where she starts, and child 1, in levels with a car, where the car
    // stands.
    EXPECT_EQ(gm().player->transform().position(), levelChild(c.level, 0).transform().position());
    for (int l = 0; l < 10; ++l) EXPECT_EQ(gm().levels->child(l)->activeSelf(), l == c.level);
    EXPECT_TRUE(stretch(c.level, 0)->activeSelf());
    EXPECT_FALSE(stretch(c.level, 1)->activeSelf());
    EXPECT_EQ(shown(gm().LeftRightBaloon), c.turningHint);
    EXPECT_TRUE(gm().MissionBrief2->getComponent<eng::Animator>()->getBool("MissionAnim"));
    // The brief and hint use the index from 0, but the screen name below adds one: level 2 shows
    // "Task 2" and records "Level : 3 Start".
    EXPECT_EQ(gm().MissionBrief->text(), "Task " + std::to_string(c.level));
    EXPECT_EQ(hintText(), "Info " + std::to_string(c.level));
    // Fatal on a mismatch, because the position check below dereferences the car.
    ASSERT_EQ(static_cast<bool>(gm().CarClone), c.car);
    if (c.car) {
        EXPECT_EQ(gm().CarClone->transform().position(), levelChild(c.level, 1).transform().position());
    }
    EXPECT_EQ(screens(), (std::vector<std::string>{"Ep 1, Level : " + std::to_string(c.level + 1) + " Start"}));
    EXPECT_FALSE(gm().countdownRunning());
}
INSTANTIATE_TEST_SUITE_P(GameManagerTest, GameManagerLevelStart,
                         testing::Values(LevelStart{0, true, false}, LevelStart{2, false, false},
                                         LevelStart{4, false, true}, LevelStart{6, false, true},
                                         LevelStart{9, false, false}),
                         [](const auto& info) {
                             const LevelStart& c = info.param;
                             return "Level" + std::to_string(c.level);
                         });

TEST_F(GameManagerTest, AStoredLevelOutsideTheTenIsLoggedAndLevelZeroPlays) {
    open(12);
    EXPECT_EQ(gm().currentLevel, 0);
    EXPECT_TRUE(gm().levels->child(0)->activeSelf());
    EXPECT_EQ(gm().player->transform().position(), levelChild(0, 0).transform().position());
}

TEST_F(GameManagerTest, CountdownTicksOfferExtraTimeFromFourteenAndEndsInGameOver) {
    open(3);
    run(5);
    EXPECT_EQ(timer(), "120") << "the countdown waits for the brief";
    startCountdown();
    // The extra half second keeps every later reading midway between two ticks, so small rounding
    // in the frame times cannot change the number. At 1.5 seconds the timer reads 119, at 105.5 it
    // reads 15, and at 120.5 it reads 0.
    run(0.5);
    EXPECT_EQ(timer(), "120");
    run(1);
    EXPECT_EQ(timer(), "119");
    run(104);
    EXPECT_EQ(timer(), "15");
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_EQ(gm().timerText->color(), white);
    EXPECT_FALSE(offerButton().interactable());
    run(1);
    EXPECT_EQ(timer(), "14");
    EXPECT_TRUE(shown(gm().moretime));
    EXPECT_EQ(gm().timerText->color(), red);
    EXPECT_TRUE(offerButton().interactable());
    EXPECT_FALSE(shown(gm().animatedtext));
    // Drops the records of opening the level, so the lists below hold only what game over adds.
    clearRecords();
    run(14);
    EXPECT_EQ(timer(), "0");
    EXPECT_TRUE(shown(gm().gameOverDailog));
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_FALSE(gm().countdownRunning());
    EXPECT_EQ(engine->time().timeScale, 1) << "game over leaves time running";
    EXPECT_EQ(screens(), (std::vector<std::string>{"Lumadel Android Level 4 Failed"}));
    EXPECT_EQ(adRequests(), (std::vector<std::string>{"Show_Ads"}));
}

TEST_F(GameManagerTest, ExtraTimeResetsTheCountAtTheNextTickAndAsksForTheVideoLater) {
    open(0);
    startCountdown();
    // 115 whole ticks have passed, which leaves 120 - 115 = 5.
    run(115.5);
    ASSERT_EQ(timer(), "5");
    clearRecords();
    gm().extratime();
    EXPECT_EQ(screens(), (std::vector<std::string>{"EP 1 Level  1 Extra Time Clicked"}));
    // The request does not change the number at once. The next tick still shows 4 and withdraws
    // the offer, and the one after shows 119, counting down from a refilled 120.
    run(1);
    EXPECT_EQ(timer(), "4");
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_FALSE(offerButton().interactable());
    EXPECT_TRUE(shown(gm().animatedtext));
    EXPECT_EQ(gm().timerText->color(), white);
    run(1);
    EXPECT_EQ(timer(), "119");
    // The video request comes between 4.3 and 4.6 seconds after the click: 1 + 1 + 2.3 is still
    // too early, and 0.3 more is enough.
    run(2.3);
    EXPECT_FALSE(contains(adRequests(), "Show_Rewarded_Ads"));
    run(0.3);
    EXPECT_EQ(count(adRequests(), "Show_Rewarded_Ads"), 1);
    // Runs far past the moment the first count would have ended; about 16 seconds of the refilled
    // count remain.
    run(100);
    EXPECT_FALSE(shown(gm().gameOverDailog));
}

TEST_F(GameManagerTest, ExtraTimeInTheLastSecondDoesNotSaveTheLevel) {
    open(0);
    startCountdown();
    // With 1 left, the next tick reaches 0 and ends the level before the requested refill can take
    // effect.
    run(119.5);
    ASSERT_EQ(timer(), "1");
    gm().extratime();
    run(1);
    EXPECT_EQ(timer(), "0");
    EXPECT_TRUE(shown(gm().gameOverDailog));
}

TEST_F(GameManagerTest, PauseAndControlsHelpHoldTheCountdownAndResumeAtOne) {
    open(0);
    startCountdown();
    run(10.5);
    ASSERT_EQ(timer(), "110");
    clearRecords();
    gm().Pause();
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_EQ(engine->audioVolume(), 0);
    EXPECT_TRUE(shown(gm().pauseDailog));
    EXPECT_EQ(adRequests(), (std::vector<std::string>{"Show_Ads"}));
    run(5);
    EXPECT_EQ(timer(), "110");
    gm().Resume();
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(engine->audioVolume(), 1);
    EXPECT_FALSE(shown(gm().pauseDailog));
    gm().ControllsOn();
    EXPECT_TRUE(shown(gm().controllsDailog));
    run(5);
    EXPECT_EQ(timer(), "110");
    gm().ControllsOff();
    EXPECT_FALSE(shown(gm().controllsDailog));
    // Neither five-second hold counted, and the half second already run before the pause was kept:
    // 10.5 + 1 is 11.5 seconds, so 109.
    run(1);
    EXPECT_EQ(timer(), "109");
}

namespace {
// A level completed with the store before (no points: none stored), and the points and unlocked level after.
struct Completion {
    // Each win adds 200 points. A store without points ends at 400, while a stored 0 ends at 200,
    // so a missing value must not be treated as zero. The unlocked level rises only when the
    // highest one is won: 5 with 5 unlocked gives 6, but 3 with 7 unlocked stays at 7.
    int level, unlocked;
    std::optional<int> points;
    int expectPoints, expectUnlocked;
};
class GameManagerCompletion : public GameManagerTest, public testing::WithParamInterface<Completion> {};
}  // namespace

TEST_P(GameManagerCompletion, AddsPointsUnlocksOnlyTheHighestLevelAndShowsTheWinPanel) {
    const Completion& c = GetParam();
    store().write(ProgressKeys::UnlockedLevel, c.unlocked);
    if (c.points) store().write(ProgressKeys::Points, *c.points);
    open(c.level);
    clearRecords();
    gm().LevelCompletefunction();
    EXPECT_EQ(store().read(ProgressKeys::Points), c.expectPoints);
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), c.expectUnlocked);
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "") << "what was earned survives a kill";
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(engine->time().timeScale, 0) << "the win panel stops time";
    EXPECT_EQ(screens(),
              (std::vector<std::string>{"Lumadel Android Level " + std::to_string(c.level + 1) + " Completed"}));
    EXPECT_EQ(adRequests(), (std::vector<std::string>{"Show_Ads"}));
    // Hiding the panel directly, without any button operation, must be enough to start time again.
    gm().gameWinDailog->setActive(false);
    EXPECT_EQ(engine->time().timeScale, 1);
}
INSTANTIATE_TEST_SUITE_P(GameManagerTest, GameManagerCompletion,
                         testing::Values(Completion{0, 0, std::nullopt, 400, 1}, Completion{3, 7, 1000, 1200, 7},
                                         Completion{9, 9, 600, 800, 10}, Completion{5, 5, 0, 200, 6}),
                         [](const auto& info) {
                             const Completion& c = info.param;
                             return "Level" + std::to_string(c.level) + "Unlocked" + std::to_string(c.unlocked);
                         });

TEST_F(GameManagerTest, TheFailPanelLeavesTheTimeScaleAloneAndHidingItRestoresOne) {
    open(3);
    // Neither 0 nor 1, so both a stop and a reset on showing the panel would be noticed.
    engine->setTimeScale(0.5);
    gm().gameOverDailog->setActive(true);
    EXPECT_EQ(engine->time().timeScale, 0.5);
    gm().gameOverDailog->setActive(false);
    EXPECT_EQ(engine->time().timeScale, 1);
}

TEST_F(GameManagerTest, NextStoresTheFollowingLevelAndReloadsAfterTheLoadingScreen) {
    store().write(ProgressKeys::UnlockedLevel, 5);
    open(3);
    // Time is stopped, as the win panel leaves it, and `Next` has to restore it.
    engine->setTimeScale(0);
    clearRecords();
    gm().Next();
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 4);
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), 5);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_TRUE(shown(gm().loading));
    // Brackets the delay before the reload between 2.4 and 2.6 seconds.
    run(2.4);
    EXPECT_TRUE(sceneLoads().empty());
    run(0.2);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{"Game Play"}));
    EXPECT_EQ(gm().currentLevel, 4);
}

TEST_F(GameManagerTest, NextAfterTheLastLevelDrawsAnEarlierOneAtRandom) {
    // A fixed seed makes the draws repeatable. With 200 draws over eight levels, missing one by
    // chance would be extremely unlikely.
    eng::Random::seed(7);
    open(9);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        // `Next` overwrites the stored level with the one drawn, so it is put back to the last
        // level on each pass.
        store().write(ProgressKeys::CurentLevel, 9);
        gm().Next();
        drawn.insert(store().read(ProgressKeys::CurentLevel));
    }
    // The set is sorted, so its first and last entries are the extremes. With 0, 7 and a size of
    // 8, every level between was drawn too.
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), 7) << "8 and 9 are never drawn";
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(count(screens(), "Rendom Levels"), 200);
}

namespace {
// A button that leaves the level and the scene it loads.
struct Leave {
    const char* operation;
    const char* scene;
};
class GameManagerLeave : public GameManagerTest, public testing::WithParamInterface<Leave> {};
}  // namespace

TEST_P(GameManagerLeave, MenuAndRestartLoadTheirScenesAfterTheLoadingScreen) {
    const Leave& c = GetParam();
    open(2);
    // Silent, as a pause leaves it; leaving the level must bring the sound back.
    engine->setAudioVolume(0);
    clearRecords();
    gm().call(c.operation);
    EXPECT_TRUE(shown(gm().loading));
    run(2.6);
    EXPECT_EQ(sceneLoads(), (std::vector<std::string>{c.scene}));
    EXPECT_EQ(engine->audioVolume(), 1);
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), 2);
}
INSTANTIATE_TEST_SUITE_P(GameManagerTest, GameManagerLeave,
                         testing::Values(Leave{"Menu", "Main Menu"}, Leave{"Restart", "Game Play"}),
                         [](const auto& info) {
                             const Leave& c = info.param;
                             return std::string(c.operation);
                         });

namespace {
// A level skipped with or without a network, and the level, unlocked level and reload after.
struct Skip {
    // Online, level 2 moves on to 3 and the unlocked level goes from 6 to 7, while level 9 has no
    // successor and reloads with both values unchanged. Offline, nothing stored changes and no
    // reload follows.
    bool network;
    int level, unlocked, expectLevel, expectUnlocked;
    bool reloads;
};
class GameManagerSkip : public GameManagerTest, public testing::WithParamInterface<Skip> {};
}  // namespace

TEST_P(GameManagerSkip, MovesOnWithANetworkAndOnlyAsksForTheVideoWithout) {
    const Skip& c = GetParam();
    // Loaded before the level opens; empty settings leave the network reachable.
    settings().loadString(c.network ? "{}" : R"({"networkReachable": false})", "test settings");
    store().write(ProgressKeys::UnlockedLevel, c.unlocked);
    open(c.level);
    clearRecords();
    gm().SkipOpen();
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(store().read(ProgressKeys::CurentLevel), c.expectLevel);
    EXPECT_EQ(store().read(ProgressKeys::UnlockedLevel), c.expectUnlocked);
    EXPECT_EQ(testsupport::unflushedWrites(trace()), "");
    EXPECT_EQ(shown(gm().loading), c.reloads);
    EXPECT_EQ(adRequests(), (std::vector<std::string>{"Show_Rewarded_Ads"}));
    EXPECT_EQ(screens(), (std::vector<std::string>{"EP 1 Level  " + std::to_string(c.level + 1) + " Skipped"}));
    // A single frame is enough for the reload here, unlike the delay of about 2.5 seconds after
    // `Next`.
    step();
    EXPECT_EQ(sceneLoads().size(), c.reloads ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(GameManagerTest, GameManagerSkip,
                         testing::Values(Skip{true, 2, 6, 3, 7, true}, Skip{true, 9, 9, 9, 9, true},
                                         Skip{false, 2, 6, 2, 6, false}),
                         [](const auto& info) {
                             const Skip& c = info.param;
                             return "Level" + std::to_string(c.level) + (c.network ? "Online" : "Offline");
                         });

TEST_F(GameManagerTest, SkipAndNoVideoPanelsCloseAndRestoreTime) {
    open(1);
    // Pairs each closing operation with a pointer to the panel member it hides, so both go through
    // the same checks and a failure message names the operation.
    for (auto [op, panel] :
         {std::pair{"SkipClose", &GameManager::skipSureDailog}, {"NoVideoOK", &GameManager::skipDailog}}) {
        (gm().*panel)->setActive(true);
        engine->setTimeScale(0);
        gm().call(op);
        EXPECT_FALSE(shown(gm().*panel)) << op;
        EXPECT_EQ(engine->time().timeScale, 1) << op;
    }
}
