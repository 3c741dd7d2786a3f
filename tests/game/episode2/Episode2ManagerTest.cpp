/*
 * Drives the level manager through its public methods and checks what a player would notice:
 * panels, timer text, stored progress, ads and logged screens. A test opens a level by its
 * zero-based index, often overwrites that level's entry in `times` to get near an edge of the
 * countdown, then lets frames pass with run() or step(). What a level shows while opening is kept
 * in the `opening...` lists, apart from the logger and ad calls checked later. Progress that
 * should shape the opening has to be stored before open(). Tables of cases cover the ten levels,
 * bad stored levels and skipping.
 */
#include "LevelFixture.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <limits>
#include <set>

using namespace ep2_level_test;

namespace {
const glm::vec4 red{1, 0, 0, 1};
long count(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }
}  // namespace

class Episode2ManagerTest : public LevelTest {};

namespace {
// A level, its opening cutscene and what shows and plays as it opens.
struct LevelOpen {
    // Zero-based, as stored; the logged screens count from one, so level 3 appears there as 4.
    int level;
    std::vector<std::string> cutscene;
    // Rows fill these flags by position, so a new field must go at the end or every row shifts. In
    // the row for level 8 the sixth flag puts the babies in bed and the last one makes them sick.
    bool husband, doctor, after3Months, enterPoint, tub, bedBabies, pram;
    bool cry1, cry2, sick;
};
// Levels 2 and 9 open with the same cutscene and differ here in `after3Months` alone. On level 4
// both babies are in bed but just the second one cries. An empty list means the level starts
// without a cutscene.
const std::vector<LevelOpen> casesEpisode2ManagerLevelOpen = {
    {0, {"Starting_Mom"}, true, false, false, false, false, true, false, false, false, false},
    {1, {"MomLabour_Deleivery"}, true, true, false, false, false, true, false, false, false, false},
    {2, {"BabiesCry_Lvl3Start"}, false, false, true, false, false, true, false, true, true, false},
    {3, {}, false, false, false, true, false, true, false, false, false, false},
    {4, {"BabyCry_Lvl5Start"}, false, false, false, false, false, true, false, false, true, false},
    {5, {"BabiesBath_Lvl6Start"}, false, false, false, false, true, false, false, false, false, false},
    {6, {}, false, false, false, false, false, false, false, false, false, false},
    {7, {}, false, false, false, false, false, false, true, false, false, false},
    {8, {"Babies_Sick_Lvl9Start"}, false, false, false, false, false, true, false, false, false, true},
    {9, {"BabiesCry_Lvl3Start"}, false, false, false, false, false, true, false, true, true, false},
};
class Episode2ManagerLevelOpen : public Episode2ManagerTest, public testing::WithParamInterface<LevelOpen> {};
}  // namespace

TEST_P(Episode2ManagerLevelOpen, EachLevelOpensWithItsOwnTable) {
    const LevelOpen& c = GetParam();
    open(c.level);
    EXPECT_EQ(gm().currentLvl, c.level);
    EXPECT_TRUE(shown(gm().Env));
    // Checks all ten children, so a level left active beside the right one fails too.
    for (int l = 0; l < 10; ++l) EXPECT_EQ(gm().levels->child(l)->activeSelf(), l == c.level);
    EXPECT_EQ(gm().player->transform().position(), levelChild(0).transform().position());
    // Level 0 has no car start among its children to compare with here, so its car is expected at
    // a fixed spot; from level 1 on, the level's second child marks the place.
    const glm::vec3 carAt = c.level >= 1 ? levelChild(1).transform().position() : glm::vec3{-50, 0, -50};
    EXPECT_EQ(gm().PlayerCar->transform().position(), carAt);
    EXPECT_EQ(brief(), "Info " + std::to_string(c.level));
    EXPECT_EQ(gm().MainTaskPanel->child(0)->child(0)->getComponent<eng::Text>()->text(),
              "Main " + std::to_string(c.level));
    EXPECT_EQ(openingCutscenes, c.cutscene);
    EXPECT_EQ(shown(gm().husband), c.husband);
    EXPECT_EQ(shown(gm().Doctor), c.doctor);
    EXPECT_EQ(shown(gm().After3Months_Img), c.after3Months);
    EXPECT_EQ(shown(car().carEnterPoint), c.enterPoint);
    EXPECT_EQ(shown(gm().tubBabies), c.tub);
    EXPECT_EQ(shown(gm().bedBaby1), c.bedBabies);
    EXPECT_EQ(shown(gm().bedBaby2), c.bedBabies);
    EXPECT_EQ(shown(ph().pram), c.pram);
    // Shares the pram's column: the walking pose with the pram and the pram itself must switch
    // together.
    EXPECT_EQ(animBool(gm().player, "isWalker"), c.pram);
    EXPECT_EQ(animBool(gm().bedBaby1, "Cry"), c.cry1);
    EXPECT_EQ(animBool(gm().bedBaby2, "Cry"), c.cry2);
    EXPECT_EQ(animBool(gm().bedBaby1, "sick"), c.sick);
    EXPECT_EQ(animBool(gm().bedBaby2, "sick"), c.sick);
    // The weight is all or nothing, changing between levels: 0 on level 1, 100 on level 2.
    const float shape = gm().player->child(1)->getComponent<eng::BlendShapes>()->weight("AfterDelivery");
    EXPECT_EQ(shape, c.level >= 2 ? 100 : 0);
    EXPECT_EQ(
        openingScreens,
        (std::vector<std::string>{"Lumadel android GamePlay, Level : " + std::to_string(c.level + 1) + " Start"}));
    EXPECT_TRUE(openingErrors.empty());
}
INSTANTIATE_TEST_SUITE_P(Episode2ManagerTest, Episode2ManagerLevelOpen,
                         testing::ValuesIn(casesEpisode2ManagerLevelOpen),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

namespace {
// A stored level outside the ten.
class Episode2ManagerOutOfRange : public Episode2ManagerTest, public testing::WithParamInterface<int> {};
}  // namespace

// A bad value is replaced in the store as well as in memory, so the next load starts from a valid
// level. The single logged error is the sign that the fallback took place.
TEST_P(Episode2ManagerOutOfRange, AStoredLevelOutsideTheTenPlaysLevelZeroLogsOnceAndStoresZero) {
    const int stored = GetParam();
    open(stored);
    EXPECT_EQ(gm().currentLvl, 0);
    EXPECT_EQ(store().read(ProgressKeys::Ep2_currentLvl), 0);
    EXPECT_TRUE(gm().levels->child(0)->activeSelf());
    EXPECT_EQ(openingCutscenes, (std::vector<std::string>{"Starting_Mom"}));
    EXPECT_EQ(openingErrors.size(), 1u);
    EXPECT_EQ(openingScreens, (std::vector<std::string>{"Lumadel android GamePlay, Level : 1 Start"}));
}
// -1 and 10 sit just outside the valid range 0 to 9, and the largest int would overflow in a check
// that adds one first.
INSTANTIATE_TEST_SUITE_P(Episode2ManagerTest, Episode2ManagerOutOfRange,
                         testing::Values(-1, 10, 57, std::numeric_limits<int>::max()), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so -1 is
                             // spelled StoredMinus1.
                             return info.param < 0 ? "StoredMinus" + std::to_string(-info.param)
                                                   : "Stored" + std::to_string(info.param);
                         });

// Rounding must come first: 59.6 becomes 60 and then 1:0, while splitting first would give 0:60.
TEST(Episode2Timer, TheTextRoundsToWholeSecondsBeforeSplitting) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Seconds aren't padded, so 125.4 rounds to 125 and reads 2:5. A half rounds up, as 119.5
    // gives 2:0, and a negative time reads as zero.
    for (Case c : {Case{125.4f, "2:5"},
                   {59.6f, "1:0"},
                   {59.4f, "0:59"},
                   {119.5f, "2:0"},
                   {60, "1:0"},
                   {9.6f, "0:10"},
                   {0.4f, "0:0"},
                   {0, "0:0"},
                   {-3, "0:0"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Episode2_Manager::timerLabel(c.seconds), c.shown);
    }
}

TEST_F(Episode2ManagerTest, BelowTenSecondsTheTextTurnsRedAndTheOfferShows) {
    open(3);
    // Overwrites the seconds left, which saves running the level's full countdown.
    gm().times[3] = 12;
    run(1);
    EXPECT_EQ(timer(), "0:11");
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_NE(gm().timerText->color(), red);
    // 12 seconds less 3.5 leaves about 8.5, shown as 0:9 and under the ten-second mark.
    run(2.5);
    EXPECT_EQ(timer(), "0:9");
    EXPECT_TRUE(shown(gm().moretime));
    EXPECT_EQ(gm().timerText->color(), red);
}

TEST_F(Episode2ManagerTest, TimeOutShowsZeroAndGameOverOnceAndNothingChangesTheOutcomeAfter) {
    open(3);
    gm().times[3] = 1;
    run(1.5);
    EXPECT_EQ(timer(), "0:0");
    // Half a second more has passed than was left, so this holds only if the countdown is clamped
    // at zero.
    EXPECT_EQ(gm().times[3], 0);
    EXPECT_TRUE(shown(gm().gameOverDailog));
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_EQ(engine->time().timeScale, Episode2_Manager::pausedTimeScale);
    EXPECT_EQ(engine->audioVolume(), 0);
    // The failure must not be logged again on later frames, while the time left stays at zero.
    run(3);
    EXPECT_EQ(count(logger.screens, "EP 2 Level 4 Failed"), 1);

    // Too late for all of these: no points, no extra time, no pause or resume of the over level.
    gm().LevelCompletefunction();
    gm().LevelCompleteAfterTime();
    gm().AddMoreTime();
    gm().Pause();
    gm().Resume();
    gm().GameOver();
    run(5);
    // Tests for the key itself, so even a write of zero points would fail.
    EXPECT_FALSE(store().has(ProgressKeys::Points));
    EXPECT_FALSE(shown(gm().gameWinDailog));
    EXPECT_EQ(gm().times[3], 0);
    EXPECT_EQ(timer(), "0:0");
    EXPECT_EQ(engine->time().timeScale, Episode2_Manager::pausedTimeScale);
    EXPECT_EQ(engine->audioVolume(), 0);
    EXPECT_FALSE(shown(gm().pauseDailog));
    EXPECT_EQ(count(logger.screens, "EP 2 Level 4 Failed"), 1);
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(Episode2ManagerTest, ExtraTimeAddsSixtySecondsOnceAndTheOfferNeverReturns) {
    open(2);
    gm().times[2] = 5;
    // One frame is enough, since 5 seconds is already below the mark at which the offer shows.
    step();
    ASSERT_TRUE(shown(gm().moretime));
    gm().AddMoreTime();
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_TRUE(gm().moretime->parent()->child(2)->activeSelf());
    // 5 plus 60, with a tolerance that covers the frame already counted down, about 0.017 s.
    EXPECT_NEAR(gm().times[2], 65, 0.05);
    gm().AddMoreTime();  // a second press in the same frame
    EXPECT_NEAR(gm().times[2], 65, 0.05);
    // The ad follows the press by three seconds: none after 2.9, one after 3.1. The second press
    // must not have queued another.
    run(2.9);
    EXPECT_TRUE(ads.calls.empty());
    run(0.2);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Show_Rewarded_Ads"}));
    EXPECT_EQ(logger.screens, (std::vector<std::string>{"Lumadel android  Level 3 Extra Time Clicked"}));
    // Low time again, with the offer already used: the text still turns red but the offer stays
    // hidden.
    gm().times[2] = 5;
    run(1);
    EXPECT_FALSE(shown(gm().moretime));
    EXPECT_EQ(gm().timerText->color(), red);
}

TEST_F(Episode2ManagerTest, ALevelCompletesOncePerLoadAndTheWinStopsTheCountdown) {
    open(3);
    // Equal to the level being played, which is the case where a win moves the unlocked level on,
    // here from 3 to 4.
    store().write(ProgressKeys::EP2_UnlockedLevel, 3);
    gm().LevelCompletefunction();
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    EXPECT_EQ(store().read(ProgressKeys::EP2_UnlockedLevel), 4);
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(engine->time().timeScale, 1);
    // Tries both ways of completing again; the three seconds after them leave room for the delayed
    // one to fire.
    gm().LevelCompletefunction();
    gm().LevelCompleteAfterTime();
    run(3);
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
    EXPECT_EQ(store().read(ProgressKeys::EP2_UnlockedLevel), 4);
    EXPECT_EQ(logger.screens, (std::vector<std::string>{"Lumadel android  Level 4 Completed"}));
    const float left = gm().times[3];
    gm().times[3] = left;
    // Far longer than the countdown could survive by chance if it were still running; no time may
    // be lost and no game over may follow.
    run(200);
    EXPECT_EQ(gm().times[3], left);
    EXPECT_FALSE(shown(gm().gameOverDailog));
}

TEST_F(Episode2ManagerTest, ReplayingAnEarlierLevelAddsPointsButUnlocksNothing) {
    // Both values are stored before the level opens. Level 3 lies below the unlocked 5, so the
    // total grows by 200 to 1200 and the unlocked level stays put.
    store().write(ProgressKeys::Points, 1000);
    store().write(ProgressKeys::EP2_UnlockedLevel, 5);
    open(3);
    gm().LevelCompletefunction();
    EXPECT_EQ(store().read(ProgressKeys::Points), 1200);
    EXPECT_EQ(store().read(ProgressKeys::EP2_UnlockedLevel), 5);
}

TEST_F(Episode2ManagerTest, TheDoubledRewardPaysOncePerWinAndOnlyWhileTheWinPanelShows) {
    open(1);
    // Before a win the call must leave the store without a points key.
    gm().TwoXReward();
    EXPECT_FALSE(store().has(ProgressKeys::Points)) << "no win yet";
    gm().LevelCompletefunction();
    gm().TwoXReward();
    gm().TwoXReward();
    // The win leaves 400 and the doubled reward brings it to 600, so two calls add 200 once. The
    // text shows the doubled amount, not the new total.
    EXPECT_EQ(store().read(ProgressKeys::Points), 600);
    EXPECT_EQ(gm().EarnTextLevelUP->text(), "$400");
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Show_Rewarded_Ads"}));
}

TEST_F(Episode2ManagerTest, TheDoubledRewardIsNotPaidOnceTheWinPanelIsClosed) {
    open(1);
    gm().LevelCompletefunction();
    // Hiding the panel is what withdraws the reward: the win still counts, but the total stays at
    // the 400 it left.
    gm().gameWinDailog->setActive(false);
    gm().TwoXReward();
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

TEST_F(Episode2ManagerTest, CompletingLaterWaitsTwoAndAHalfSecondsAndOnlyOnce) {
    open(6);
    gm().LevelCompleteAfterTime();
    gm().LevelCompleteAfterTime();
    // The two runs bracket the delay: nothing at 2.4 seconds, the win panel by 2.6. The 400 points
    // show that two requests made in the same frame pay once.
    run(2.4);
    EXPECT_FALSE(shown(gm().gameWinDailog));
    run(0.2);
    EXPECT_TRUE(shown(gm().gameWinDailog));
    EXPECT_EQ(store().read(ProgressKeys::Points), 400);
}

TEST_F(Episode2ManagerTest, PauseAndResumeWhileRunning) {
    open(4);
    gm().Pause();
    EXPECT_EQ(engine->time().timeScale, Episode2_Manager::pausedTimeScale);
    EXPECT_EQ(engine->audioVolume(), 0);
    EXPECT_TRUE(shown(gm().pauseDailog));
    // Pausing asks for an ad straight away, without the wait that extra time has.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Show_Ads"}));
    gm().Resume();
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(engine->audioVolume(), 1);
    EXPECT_FALSE(shown(gm().pauseDailog));
}

TEST_F(Episode2ManagerTest, PauseAfterTheWinLeavesTheWinAlone) {
    open(4);
    gm().LevelCompletefunction();
    // Once the level is won, a pause must neither slow time nor put its panel over the win.
    gm().Pause();
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_FALSE(shown(gm().pauseDailog));
    gm().AddMoreTime();
    EXPECT_FALSE(ads.calls.size() > 0);
}

TEST_F(Episode2ManagerTest, NextStoresTheFollowingLevelOrARandomEarlierOneAfterTheLast) {
    open(8);
    gm().Next();
    EXPECT_EQ(store().read(ProgressKeys::Ep2_currentLvl), 9);
    EXPECT_TRUE(shown(gm().loading));
    // The next level loads after a delay, so the new index is read once the loading screen has had
    // 2.6 seconds.
    run(2.6);
    EXPECT_EQ(gm().currentLvl, 9);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        // Next() overwrites the stored level with its draw, so it is put back to the last one
        // before each call.
        store().write(ProgressKeys::Ep2_currentLvl, 9);
        gm().Next();
        drawn.insert(store().read(ProgressKeys::Ep2_currentLvl));
    }
    // The draw must reach all of 0 to 7 and never 8 or 9. If the eight are equally likely, 200
    // draws miss one of them with a chance of about 2 in 100 billion.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(count(logger.screens, "Lumadel android Rendom Levels"), 200);
}

namespace {
// A skipped level, the unlocked level before and after, and the range the next stored level falls in.
struct SkipCase {
    int level, unlocked;
    bool network;
    // An exact result has equal ends, such as 3 and 3; a random one gets a range, since the draw
    // can't be predicted.
    int minStored, maxStored, unlockedAfter;
};
// Skipping level 2 stores 3 and lifts the unlocked level from 6 to 7. Skipping the last level
// draws from 1 to 7 and leaves the unlocked level at 10. Without a network, level 4 stays stored
// and nothing is unlocked.
const std::vector<SkipCase> casesEpisode2ManagerSkip = {
    {2, 6, true, 3, 3, 7}, {9, 10, true, 1, 7, 10}, {4, 4, false, 4, 4, 4}};
class Episode2ManagerSkip : public Episode2ManagerTest, public testing::WithParamInterface<SkipCase> {};
}  // namespace

TEST_P(Episode2ManagerSkip, SkipMovesOnAndUnlocksOrDrawsAfterTheLast) {
    const SkipCase& c = GetParam();
    // Settings and progress go in before the level opens. An empty object leaves the network at
    // its default, which the first two rows expect to be reachable.
    settings().loadString(c.network ? "{}" : R"({"networkReachable": false})", "test settings");
    store().write(ProgressKeys::EP2_UnlockedLevel, c.unlocked);
    open(c.level);
    gm().SkipYes();
    const int stored = store().read(ProgressKeys::Ep2_currentLvl);
    EXPECT_GE(stored, c.minStored);
    EXPECT_LE(stored, c.maxStored);
    EXPECT_EQ(store().read(ProgressKeys::EP2_UnlockedLevel), c.unlockedAfter);
    if (c.network) {
        EXPECT_EQ(ads.calls, (std::vector<std::string>{"Show_Rewarded_Ads"}));
        EXPECT_EQ(logger.screens,
                  (std::vector<std::string>{"Vossary android Level  " + std::to_string(c.level + 1) + " Skipped"}));
    } else {
        EXPECT_TRUE(ads.calls.empty());
    }
}
INSTANTIATE_TEST_SUITE_P(Episode2ManagerTest, Episode2ManagerSkip, testing::ValuesIn(casesEpisode2ManagerSkip),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Episode2ManagerTest, ControlsOffHideTheControlsAndHoldTheCountdown) {
    open(5);
    gm().Player_Cntrls(false);
    EXPECT_FALSE(gm().PlayerControls[0]->enabled());
    EXPECT_FALSE(shown(gm().runBtn));
    EXPECT_FALSE(shown(gm().MissionBrief->object().parent()));
    // Compared exactly below: with the controls off, not even one frame may be taken from the time
    // left.
    const float left = gm().times[5];
    run(3);
    EXPECT_EQ(gm().times[5], left);
    gm().Player_Cntrls(true);
    run(1);
    EXPECT_LT(gm().times[5], left);
    // Bringing the controls back also has to start the brief's animation again, not just show its
    // panel.
    EXPECT_TRUE(gm().MissionBrief->object().parent()->getComponent<eng::Animator>()->getBool("MissionAnim"));
}

TEST_F(Episode2ManagerTest, SeatingThePlayerInTheCarAndBackOut) {
    open(3);
    gm().Set_Player_Parent(true);
    EXPECT_EQ(gm().player->parent(), car().sitPoint.get());
    // Being parented isn't enough: she must also be moved onto the seat, or she would ride along
    // at an offset.
    EXPECT_EQ(gm().player->transform().position(), car().sitPoint->transform().position());
    gm().Set_Player_Parent(false);
    EXPECT_EQ(gm().player->parent(), nullptr);
    // A renderer one level deeper than her own parts, to show that the switch reaches nested
    // children too.
    auto* nested = engine->createObject("Sleeve", gm().player->child(1))->addComponent<eng::MeshRenderer>();
    gm().MomStuffOnOff(false);
    // The seventh child, index 6, is the exception and keeps its renderer on while the rest are
    // hidden.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gm().player->child(i)->getComponent<eng::MeshRenderer>()->enabled(), i == 6) << i;
    EXPECT_FALSE(nested->enabled());
    gm().MomStuffOnOff(true);
    EXPECT_TRUE(nested->enabled());
    EXPECT_TRUE(gm().player->child(0)->getComponent<eng::MeshRenderer>()->enabled());
}
