/*
 * Drives the settings panel by pressing its buttons in the main menu and in both episodes' pause
 * panels. A change is followed to the three places it must reach: the stored value, the volume
 * heard by the recording audio, and the panel's own labels and sliders. The other tests cover what
 * the panel shows on opening and how the back key closes it before anything beneath it reacts.
 */
#include "ContentTestSupport.h"

#include "engine/audio/RecordingAudio.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/episode2/Episode2_Manager.h"
#include "game/shell/SettingsPanel.h"

namespace {

// The real settings panel over the real main menu and pause panels, heard through a recording.
class SettingsPanelTest : public content_test::ContentTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the recording is already in place for whatever is set
        // up there.
        servicesAudio = &audio;
        ContentTest::SetUp();
    }
    SettingsPanel& panel() const {
        auto* p = engine->findObjectOfType<SettingsPanel>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // The key is down for one step and up for the next, so two calls in a row count as two
    // separate presses.
    void backKey() {
        engine->input().setKey("Escape", true);
        step();
        engine->input().setKey("Escape", false);
        step();
    }

    eng::RecordingAudio audio;
};

// Buttons and sliders are numbered 0 music, 1 sound, 2 speech, and a press moves the volume by 10.
// Music goes from 70 to 60, then by two presses up to 80; sound stops at 100 and then drops to 90.
TEST_F(SettingsPanelTest, TheMainMenuOpensItAndEachChangeIsStoredAndHeardAtOnce) {
    open("Main Menu");
    ASSERT_TRUE(press("Open"));
    ASSERT_TRUE(panel().showing());
    EXPECT_TRUE(errors().empty()) << errors().front();
    ASSERT_TRUE(press("VolumeDown", 0));
    EXPECT_EQ(store().read(ProgressKeys::Settings_MusicVolume), 60);
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Music), 0.6f);
    ASSERT_TRUE(press("VolumeUp", 0));
    ASSERT_TRUE(press("VolumeUp", 0));
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Music), 0.8f);
    ASSERT_TRUE(press("VolumeUp", 1));
    EXPECT_EQ(store().read(ProgressKeys::Settings_SoundVolume), 100) << "no louder than full";
    ASSERT_TRUE(press("VolumeDown", 1));
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Effects), 0.9f);
    ASSERT_TRUE(press("ToggleSpeech"));
    EXPECT_EQ(store().read(ProgressKeys::Settings_Speech), 0);
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Speech), 0);
    EXPECT_EQ(panel().speechLabel->text(), "Speech: Off");
    ASSERT_TRUE(press("ToggleFullscreen"));
    EXPECT_TRUE(device().fullscreen());
    EXPECT_EQ(store().read(ProgressKeys::Settings_Fullscreen), 1);
    EXPECT_EQ(panel().volumeLabels[0]->text(), "80%");
    EXPECT_FLOAT_EQ(panel().sliders[0]->value(), 80);
}

// The value becomes a whole percentage before it is used: 35.4 is stored as 35 and heard as 0.35,
// not 0.354.
TEST_F(SettingsPanelTest, DraggingASliderSetsItsVolume) {
    open("Main Menu");
    ASSERT_TRUE(press("Open"));
    panel().sliders[2]->setValue(35.4f);  // as a drag ends there
    EXPECT_EQ(store().read(ProgressKeys::Settings_SpeechVolume), 35);
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Speech), 0.35f);
    EXPECT_EQ(panel().volumeLabels[2]->text(), "35%");
}

TEST_F(SettingsPanelTest, ItShowsWhatIsStoredWhenItOpens) {
    // Saved before the scene opens, as the panel is to show stored values and not defaults.
    PlayerSettings{20, 30, 40, false, false}.save(store());
    open("Main Menu");
    ASSERT_TRUE(press("Open"));
    EXPECT_EQ(panel().volumeLabels[0]->text(), "20%");
    EXPECT_EQ(panel().volumeLabels[1]->text(), "30%");
    EXPECT_EQ(panel().volumeLabels[2]->text(), "40%");
    EXPECT_EQ(panel().speechLabel->text(), "Speech: Off");
    EXPECT_EQ(panel().fullscreenLabel->text(), "Fullscreen: Off");
}

TEST_F(SettingsPanelTest, OnTheMainMenuTheBackKeyClosesThePanelFirstAndOnlyThenLeaves) {
    open("Main Menu");
    ASSERT_TRUE(press("Open"));
    backKey();
    EXPECT_FALSE(panel().showing());
    EXPECT_FALSE(engine->quitRequested()) << "the back key went no further than the panel";
    backKey();
    EXPECT_TRUE(engine->quitRequested());
}

// The time scale is 0 throughout, so the panel must answer its buttons and the back key while game
// time stands still.
TEST_F(SettingsPanelTest, FromThePausePanelTheBackKeyClosesItAndTheLevelStaysPaused) {
    build("Game Play", 1);
    GameManager::instance->Pause();
    ASSERT_TRUE(press("Open"));
    ASSERT_TRUE(panel().showing());
    ASSERT_TRUE(press("VolumeDown", 2));
    EXPECT_FLOAT_EQ(audio.volume(eng::AudioGroup::Speech), 0.9f);
    backKey();
    EXPECT_FALSE(panel().showing());
    EXPECT_TRUE(GameManager::instance->pauseDailog->activeInHierarchy());
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_FALSE(press("Close")) << "the panel's Back is gone with it";
}

// Here the panel's own button closes it instead of the back key, and the pause panel stays up as
// well.
TEST_F(SettingsPanelTest, TheSecondEpisodesPausePanelOpensItToo) {
    build("GameEpisode2", 1);
    Episode2_Manager::instance->Pause();
    ASSERT_TRUE(press("Open"));
    EXPECT_TRUE(panel().showing());
    ASSERT_TRUE(press("Close"));
    EXPECT_FALSE(panel().showing());
    EXPECT_TRUE(Episode2_Manager::instance->pauseDailog->activeInHierarchy());
}

}  // namespace
