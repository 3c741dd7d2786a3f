/*
 * Feeds window focus events to real game scenes and checks when they pause. Each test builds a
 * scene, sends focus lost or gained through the input code, then reads the pause panel and the
 * time scale. Levels of both episodes must pause once and stay paused, while the menu and a won
 * level are left alone.
 */
#include "app/SdlInput.h"
#include "game/episode2/Episode2_Manager.h"
#include "tests/content/ContentTestSupport.h"

#include <SDL.h>

namespace {

// The real screens, fed the window's focus events as the desktop front end feeds them.
class FocusPauseTest : public content_test::ContentTest {
protected:
    // Steps after the event, so the game has reacted before the caller's checks.
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        applyInputEvent(e, engine->input(), {1, 1}, {1280, 720});
        step();
    }
    // A null reference counts as not shown.
    static bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }
};

struct Level {
    const char* scene;
    // A function, because the parameters are created before any scene is built; it looks up the
    // manager instance when called.
    std::function<eng::Ref<eng::Object>()> pausePanel;
};
class FocusPauseLevel : public FocusPauseTest, public testing::WithParamInterface<Level> {};

TEST_P(FocusPauseLevel, ALevelGoesToItsPausePanelAndStaysThereWhenTheFocusComesBack) {
    build(GetParam().scene, 1);
    step(10);
    ASSERT_FALSE(shown(GetParam().pausePanel()));
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(shown(GetParam().pausePanel()));
    EXPECT_LT(engine->time().timeScale, 0.01) << "time stands still, or all but";
    EXPECT_EQ(engine->audioVolume(), 0);
    // Counted after the first pause, so a second pause that asked for another ad would raise the
    // number.
    const size_t adRequestsAtPause = adRequests().size();
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    run(1);
    EXPECT_TRUE(shown(GetParam().pausePanel())) << "only the player resumes";
    EXPECT_LT(engine->time().timeScale, 0.01);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(adRequests().size(), adRequestsAtPause) << "a paused level is not paused again";
}

INSTANTIATE_TEST_SUITE_P(FocusPauseTest, FocusPauseLevel,
                         testing::Values(Level{"Game Play", [] { return GameManager::instance->pauseDailog; }},
                                         Level{"GameEpisode2", [] { return Episode2_Manager::instance->pauseDailog; }}),
                         [](const auto& info) {
                             // Test names cannot hold the space in "Game Play". The std::string
                             // makes this compare text, not pointers.
                             return std::string(info.param.scene == std::string("Game Play") ? "Episode1" : "Episode2");
                         });

TEST_F(FocusPauseTest, AMenuAndAWonLevelAreLeftAsTheyAre) {
    build("Main Menu");
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(engine->activeScene(), "Main Menu");
    window(SDL_WINDOWEVENT_FOCUS_GAINED);

    build("Game Play", 2);
    GameManager::instance->LevelCompletefunction();
    step();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(shown(GameManager::instance->pauseDailog)) << "the win panel stays on top";
}

}  // namespace
