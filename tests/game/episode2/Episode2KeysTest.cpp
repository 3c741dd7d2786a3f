/*
 * Checks that a held key moves the mother while the level runs and leaves her in place once it is
 * paused.
 */
#include "LevelFixture.h"

#include "content/Episode2Scene.h"
#include "engine/core/Input.h"

using namespace ep2_level_test;

namespace {

// The real "GameEpisode2": the desktop keys walk the mother as the on-screen Walk button does.
class Episode2Keys : public LevelTest {
protected:
    eng::SceneCatalogue::Builder sceneBuilder() const override { return buildEpisode2Scene; }
    glm::vec3 mother() const { return gm().player->transform().position(); }
};

TEST_F(Episode2Keys, WalkTheMotherOnlyWhileTheWalkButtonShows) {
    open(2);
    // Gives up after 20 seconds of frames, so the assertion below tells a finished cutscene from a
    // stuck one.
    for (int i = 0; i < 60 * 20 && !gm().countdownRunning(); ++i) step();  // the opening cutscene
    ASSERT_TRUE(gm().countdownRunning());
    glm::vec3 before = mother();
    engine->input().setKey("W", true);
    step(60);
    EXPECT_GT(glm::distance(mother(), before), 1.0f) << "a second of W walks her";
    engine->input().setKey("W", false);
    // Half a second to come to rest, so leftover movement doesn't count against the pause.
    step(30);

    gm().Pause();
    before = mother();
    engine->input().setKey("Up", true);
    step(60);
    EXPECT_LT(glm::distance(mother(), before), 0.05f) << "no walking while the level is paused";
    engine->input().setKey("Up", false);
}

}  // namespace
