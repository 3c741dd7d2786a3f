/*
 * Runs menu and level scenes of both episodes with a recorder in place of real audio, then checks
 * which music and effect files were asked for and how often. The fixture sets the recorder before
 * the base set-up and builds the cues on the engine after it. Tests press buttons, call the
 * managers or let time run, then read the recorder back through `music()` and `effects()`. Counts
 * add up over a whole test, so later checks compare with an earlier total.
 */
#include "ContentTestSupport.h"

#include "content/GameSounds.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundCues.h"
#include "game/episode2/Episode2_Manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The real scenes with the real cue table of assets/sounds/cues.json, heard through a recording.
class GameSoundsTest : public content_test::ContentTest {
protected:
    void SetUp() override {
        servicesAudio = &audio;
        ContentTest::SetUp();
        cues.emplace(*engine, loadSoundCues());
    }
    // The cues were built on the engine, so they go first, the reverse of `SetUp`.
    void TearDown() override {
        cues.reset();
        ContentTest::TearDown();
    }

    // Keeps the recorder's order and repeats, and clears nothing: a tune started twice is listed
    // twice, which is how the music test would notice a restart.
    std::vector<std::string> played(eng::RecordingAudio::Call::Kind kind) const {
        std::vector<std::string> out;
        for (const auto& c : audio.calls())
            if (c.kind == kind) out.push_back(c.name);
        return out;
    }
    std::vector<std::string> music() const { return played(eng::RecordingAudio::Call::Music); }
    long effects(const std::string& file) const {
        auto all = played(eng::RecordingAudio::Call::Effect);
        return std::count(all.begin(), all.end(), file);
    }

    // Level `level` of Episode 1 with its countdown running.
    GameManager& startLevel(int level) {
        build("Game Play", level);
        GameManager::instance->Task_Ok_Press();
        step();
        return *GameManager::instance;
    }
    // She takes the level's step at child `child` as the action button would.
    void act(GameManager& gm, int child) {
        // No walking is simulated: the step's object is put straight into `CollInfo`, which must
        // be set before the button's method is called.
        PlayerConditioner::instance->CollInfo = gm.levels->child(gm.currentLevel)->child(child);
        gm.ActionBtnFun();
        step();
    }

    eng::RecordingAudio audio;
    std::optional<eng::SoundCues> cues;
};

TEST_F(GameSoundsTest, TheMenusShareOneTuneAndALevelHasItsOwnWhichAReloadDoesNotRestart) {
    open("Main Menu");
    EXPECT_EQ(music(), std::vector<std::string>{"music/menu.ogg"});
    open("Mode Selection");
    open("LevelSelection");
    EXPECT_EQ(music(), std::vector<std::string>{"music/menu.ogg"}) << "the menu tune plays on between menus";
    build("Game Play", 2);
    EXPECT_EQ(music(), (std::vector<std::string>{"music/menu.ogg", "music/level.ogg"}));
    engine->reloadScene();
    step(2);
    build("GameEpisode2", 0);
    EXPECT_EQ(music(), (std::vector<std::string>{"music/menu.ogg", "music/level.ogg"}))
        << "a restart or the other episode's level keeps the level tune going";
    open("Main Menu");
    EXPECT_EQ(music().back(), "music/menu.ogg");
    // `music()` is the history of starts, while this asks the cues for the tune they hold as
    // current.
    EXPECT_EQ(cues->music(), "music/menu.ogg");
}

TEST_F(GameSoundsTest, EachButtonClickPlaysOneClick) {
    open("Main Menu");
    ASSERT_TRUE(press("SelectEpisode"));
    EXPECT_EQ(effects("sounds/click.ogg"), 1);
    // "Back" is pressed in the next scene, so that scene has to be up first.
    ASSERT_GE(stepUntilScene("Mode Selection"), 0);
    ASSERT_TRUE(press("Back"));
    EXPECT_EQ(effects("sounds/click.ogg"), 2);
}

TEST_F(GameSoundsTest, TheBabyCriesAtTheStartOfTheLevelsWhereSheIsFetched) {
    // Indexes count from 0, so 0 and 8 are the message's levels 1 and 9; 1 and 4 must add no cry.
    for (int level : {0, 1, 4, 8}) {
        build("Game Play", level);
        step();
    }
    EXPECT_EQ(effects("sounds/baby_cry.ogg"), 2) << "levels 1 and 9 send her to the baby";
}

TEST_F(GameSoundsTest, TheBabysCooAndEachStepDoneHaveTheirSounds) {
    GameManager& gm = startLevel(0);
    EXPECT_EQ(effects("sounds/chore_done.ogg"), 0);
    act(gm, 1);  // she picks the baby up
    EXPECT_EQ(effects("sounds/baby_coo.ogg"), 1);
    EXPECT_EQ(effects("sounds/chore_done.ogg"), 1);
    act(gm, 2);  // and lays her in the cot
    EXPECT_EQ(effects("sounds/chore_done.ogg"), 2);
    run(2.5);
    EXPECT_EQ(effects("sounds/win.ogg"), 1) << "the drop completes the level: the win panel";
    EXPECT_EQ(effects("sounds/fail.ogg"), 0);
}

TEST_F(GameSoundsTest, TheCarHootsAndItsEngineRunsWhileSheDrivesAndNotWhilePaused) {
    GameManager& gm = startLevel(4);
    PlayerConditioner::instance->CollInfo = gm.levels->child(4)->child(1);
    gm.DriveBtnFun();
    step();
    ASSERT_TRUE(gm.driving());
    EXPECT_EQ(effects("sounds/car_horn.ogg"), 1);
    // With a two-second loop, starts at about 0, 2 and 4 seconds give the three expected below.
    run(5);
    const long driven = effects("sounds/car_engine.ogg");
    EXPECT_GE(driven, 3) << "a two-second loop over five seconds of driving";
    gm.Pause();
    run(5);
    EXPECT_EQ(effects("sounds/car_engine.ogg"), driven) << "a paused game is quiet";
    gm.Resume();
    // Just over one loop length, so a new start falls inside it wherever the pause cut the loop.
    run(2.1);
    EXPECT_GT(effects("sounds/car_engine.ogg"), driven);
    gm.LevelCompletefunction();
    run(gm.winPanelDelay + 0.1);  // level 4's win panel waits for the car's drive-off shot
    EXPECT_EQ(effects("sounds/win.ogg"), 1);
    const long atWin = effects("sounds/car_engine.ogg");
    gm.Resume();  // time runs again under the panel: the engine must stay off anyway
    run(5);
    EXPECT_EQ(effects("sounds/car_engine.ogg"), atWin);
}

TEST_F(GameSoundsTest, TheTimeOutPanelPlaysTheFailSoundOnce) {
    startLevel(3);
    // Two seconds past the limit, so a sound repeated after time ran out would be counted too.
    run(GameManager::startSeconds + 2);
    ASSERT_TRUE(GameManager::instance->gameOverDailog->activeInHierarchy());
    EXPECT_EQ(effects("sounds/fail.ogg"), 1);
    EXPECT_EQ(effects("sounds/win.ogg"), 0);
}

TEST_F(GameSoundsTest, TheSecondEpisodesBabiesCarChoresAndPanelsHaveTheirSounds) {
    build("GameEpisode2", 3);
    Episode2_Manager& gm = *Episode2_Manager::instance;
    gm.BedBaby_CryTrue();
    EXPECT_EQ(effects("sounds/baby_cry.ogg"), 1);
    gm.Set_Player_Parent(true);
    run(3);
    EXPECT_EQ(effects("sounds/car_horn.ogg"), 1);
    EXPECT_GE(effects("sounds/car_engine.ogg"), 2);
    gm.Set_Player_Parent(false);
    const long parked = effects("sounds/car_engine.ogg");
    run(3);
    EXPECT_EQ(effects("sounds/car_engine.ogg"), parked) << "out of the car, the engine is off";
    gm.LevelCompletefunction();
    step();
    EXPECT_EQ(effects("sounds/win.ogg"), 1);

    build("GameEpisode2", 3);
    // Cuts the limit of level 3, the one just built, to one second, which the 1.5 seconds below
    // outlast. The manager is looked up again because `gm` refers to the earlier build's.
    Episode2_Manager::instance->times[3] = 1;
    run(1.5);
    ASSERT_TRUE(Episode2_Manager::instance->gameOverDailog->activeInHierarchy());
    EXPECT_EQ(effects("sounds/fail.ogg"), 1);
}

TEST_F(GameSoundsTest, ACueFileWithABadFieldIsOneErrorLineAndSilence) {
    const auto root = std::filesystem::temp_directory_path() / ("fd-cues-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sounds");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(root / "sounds/cues.json") << R"({"cues": {"button_click": {"file": 3}}})";
    Assets::setFolder(root);
    eng::SoundCueTable table = loadSoundCues();
    // Folder and files are put back before the checks, as a failed ASSERT leaves the test at once.
    Assets::setFolder({});
    std::filesystem::remove_all(root);
    EXPECT_TRUE(table.cues.empty() && table.loops.empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("sounds/cues.json: cues.button_click.file: expected"), std::string::npos) << errors()[0];
}

}  // namespace
