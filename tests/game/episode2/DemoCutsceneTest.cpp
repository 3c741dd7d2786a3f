/*
 * Plays one shipped cutscene through the game's timeline manager in a small scene and checks what
 * it drives at three moments: just after the start, mid-walk, and after the end. The scene wires
 * the manager before Init, the timeline is then bound to the scene's camera, fade layer and
 * speech, and only then played. A second test loads whatever lies in the cutscene folder, without
 * binding or playing it.
 */
#include "Episode2Fixture.h"

#include "engine/graphics/Camera.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/episode2/TimelineManager.h"

#include <filesystem>

using ep2_test::FakeSpeech;
using ep2_test::Scene;

namespace {

const std::filesystem::path cutscenes = std::filesystem::path(FAMILYDAY_SOURCE_ASSETS) / "cutscenes";

// The nursery of the demo: the mother, a bottle set-piece, the cutscene camera, the fade layer,
// the registry with the gameplay HUD it hides, and the story object that hears the end.
struct NurseryScene : Scene {
    eng::Animator* mom = character("Mom");
    eng::Object* bottle;
    eng::Camera* camera;
    eng::CanvasGroup* fade;
    eng::Object* hud;
    TimelineManager* manager;
    eng::TimelinePlayer* player;
    FakeSpeech speech;

    NurseryScene() {
        probe->object().setName("Story");
        bottle = engine.createObject("Bottle", engine.createObject("Nursery"));
        camera = engine.createObject("CutsceneCamera")->addComponent<eng::Camera>();
        fade = engine.createObject("Fade", canvas)->addComponent<eng::CanvasGroup>();
        hud = engine.createObject("Hud", canvas);
        manager = engine.createObject("Timelines")->addComponent<TimelineManager>();
        player = engine.createObject("Director")->addComponent<eng::TimelinePlayer>();
        manager->playableDirector = player;
        manager->CutsceneCamera = camera;
        manager->Fade = fade;
        manager->CutscenesHideObjects = {hud};
        // The manager's fields are filled before Init. The test then expects the cutscene camera's
        // object to be off until something plays.
        manager->Init();
    }
};

}  // namespace

TEST(DemoCutscene, MovesTheCameraWalksTheMotherFadesAndSpeaks) {
    NurseryScene s;
    auto asset = eng::TimelineAsset::load(cutscenes / "demo_morning_walk.json");
    ASSERT_TRUE(asset);
    s.manager->Custscens.push_back(eng::Timeline::tryBind(asset, s.engine, {s.camera, s.fade, nullptr, &s.speech}));
    ASSERT_TRUE(s.manager->Custscens[0]);
    ASSERT_FALSE(s.camera->object().activeSelf());

    s.manager->PlayFromTimelines(Cutscene::Starting_Mom);  // past the end of a list of one: the demo
    s.frames(1);
    EXPECT_TRUE(s.camera->object().activeSelf());
    EXPECT_FALSE(s.hud->activeSelf());
    EXPECT_FLOAT_EQ(s.fade->alpha(), 1);
    EXPECT_FALSE(s.bottle->activeSelf());
    // Taken one frame in, with the cutscene already running, so the distance checked later is
    // movement during the shot and not the jump to its first position.
    glm::vec3 cameraStart = s.camera->transform().localPosition();

    s.frames(150);  // 2.5 s: mid-walk, faded in, the line spoken
    EXPECT_FLOAT_EQ(s.fade->alpha(), 0);
    EXPECT_TRUE(s.mom->getBool("Walk"));
    EXPECT_EQ(s.mom->pose(), eng::Pose::Walk);
    EXPECT_NEAR(s.mom->transform().localPosition().z, 2.8f, 0.05f);
    EXPECT_GT(glm::length(s.camera->transform().localPosition() - cameraStart), 1.0f);
    EXPECT_LT(s.camera->fieldOfView, 55);
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(s.speech.spoken, (std::vector<Line>{{"voice:Zira", "Good morning, my darlings!"}}));

    // 1 + 150 + 240 = 391 frames, about 6.5 s at 60 a second, which outlasts the timeline, so
    // these checks see the state it leaves behind.
    s.frames(240);
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_FALSE(s.mom->getBool("Walk"));
    EXPECT_TRUE(s.bottle->activeSelf());
    EXPECT_FLOAT_EQ(s.fade->alpha(), 1);
    EXPECT_FALSE(s.camera->object().activeSelf());  // back in gameplay view
    EXPECT_TRUE(s.hud->activeSelf());
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"mom in the nursery"}));
    EXPECT_TRUE(s.errors().empty());
}

TEST(DemoCutscene, EveryShippedCutsceneAndDialogueFileReads) {
    for (const auto& entry : std::filesystem::directory_iterator(cutscenes)) {
        SCOPED_TRACE(entry.path().string());
        // EXPECT rather than ASSERT, so one unreadable file does not hide the others; the trace
        // above names it. Any entry put in this folder has to load as a timeline.
        EXPECT_TRUE(eng::TimelineAsset::load(entry.path()));
    }
}
