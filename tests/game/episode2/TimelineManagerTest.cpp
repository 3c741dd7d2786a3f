/*
 * Checks how cutscenes are chosen, started, skipped and ended, and how characters and scene
 * objects are handed over to them and back. Timelines are bound to a probe whose signals record
 * their argument, so the order of its calls tells which cutscene reached which moment. The manager
 * picks an asset from its list and gives it to the player; a controller either goes through that
 * manager or plays its own timeline on a given player. Time moves on through frames(), at sixty
 * frames a second. Cases with wrong input check the recorded error lines as well.
 */
#include "Episode2Fixture.h"

#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/timeline/TimelinePlayer.h"
#include "game/episode2/TimelineController.h"
#include "game/episode2/TimelineEvents.h"
#include "game/episode2/TimelineHandler.h"
#include "game/episode2/TimelineManager.h"

using ep2_test::Scene;
using ep2_test::signalAt;

namespace {

// The registry's part of a cutscene scene: a manager, its player, the skip button and the camera.
struct CutsceneScene : Scene {
    TimelineManager* manager;
    eng::TimelinePlayer* player;
    eng::Button* skip;
    eng::Camera* camera;

    // Each asset lasts `duration` seconds and signals its own list index at time 0, so the third
    // asset makes the probe note "2". With the default of no assets, a test fills the list itself.
    explicit CutsceneScene(int assets = 0, double duration = 5) {
        eng::Object* root = engine.createObject("Timelines");
        manager = root->addComponent<TimelineManager>();
        player = engine.createObject("Director")->addComponent<eng::TimelinePlayer>();
        skip = button("Skip");
        camera = engine.createObject("CutsceneCamera")->addComponent<eng::Camera>();
        // The manager's references are set before the first frame runs, so it never meets a frame
        // half wired.
        manager->playableDirector = player;
        manager->SkipButton = skip;
        manager->CutsceneCamera = camera;
        for (int i = 0; i < assets; ++i) manager->Custscens.push_back(bind(signalAt(duration, 0, std::to_string(i))));
        frames(1);
    }
};

}  // namespace

TEST(TimelineManager, AValuePastTheEndOfTheListPlaysTheLastAsset) {
    CutsceneScene s(20);
    struct Case {
        int asked, played;
    };
    // With twenty assets the last index is 19. Asking for 19 is the last exact hit, while 20 and
    // 24 are both pulled back to 19.
    for (Case c : {Case{0, 0}, Case{7, 7}, Case{19, 19}, Case{20, 19}, Case{24, 19}}) {
        SCOPED_TRACE(c.asked);
        s.manager->PlayFromTimelines(static_cast<Cutscene>(c.asked));
        EXPECT_EQ(s.player->timeline(), s.manager->Custscens[c.played]);
        s.manager->PlayFromTimelines(c.asked);  // the int overload behaves the same
        EXPECT_EQ(s.player->timeline(), s.manager->Custscens[c.played]);
    }
    // The ten starts above happen without a frame between them. The signal at time 0 fires in a
    // frame, not in the start call, so the probe hears from the last one alone.
    s.frames(1);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"19"}));
    EXPECT_TRUE(s.errors().empty());
}

TEST(TimelineManager, AnEmptyListOrANegativeValueIsAnErrorAndPlaysNothing) {
    CutsceneScene s(0);
    s.manager->PlayFromTimelines(Cutscene::Oven);
    EXPECT_EQ(s.player->timeline(), nullptr);
    // The list is filled before the second attempt, so the error for -1 comes from the value and
    // not from an empty list. A negative value is refused, whereas one past the end is clamped.
    s.manager->Custscens.push_back(s.bind(signalAt(2, 0, "only")));
    s.manager->PlayFromTimelines(-1);
    EXPECT_EQ(s.player->timeline(), nullptr);
    ASSERT_EQ(s.errors().size(), 2u);
    // The message for the empty list carries the cutscene's name and not just its number.
    EXPECT_NE(s.errors()[0].find("Oven"), std::string::npos);
}

TEST(TimelineManager, EverySkipLandsOneSecondBeforeTheEndAndTheLastSecondStillPlays) {
    CutsceneScene s;
    eng::Object* lastSecond = s.engine.createObject("LastSecond");
    // Five seconds long, with an object and a signal at 4.5 and another signal at the very end. A
    // skip to 5 - 1 = 4.0 therefore lands before all of them.
    s.manager->Custscens.push_back(s.bind(R"({"duration": 5, "tracks": [
        {"type": "activation", "object": "LastSecond", "intervals": [[4.5, 5]]},
        {"type": "signals", "signals": [{"time": 4.5, "object": "Probe", "operation": "Note", "argument": "4.5"},
                                        {"time": 5, "object": "Probe", "operation": "Note", "argument": "end"}]}]})"));
    s.manager->PlayFromTimelines(0);
    s.frames(30);
    s.clickMiddle();  // the release frame runs the skip, its late update shows 4.0
    EXPECT_DOUBLE_EQ(s.player->time(), 4.0);
    // 36 frames are 0.6 seconds, which takes the time from 4.0 past the mark at 4.5.
    s.frames(36);  // to 4.6
    EXPECT_TRUE(lastSecond->activeSelf());
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"4.5"}));
    s.clickMiddle();  // inside the last second: back to 4.0
    EXPECT_DOUBLE_EQ(s.player->time(), 4.0);
    // At 4.0 the time is outside the interval from 4.5 to 5, so going back also switches the
    // object off again.
    EXPECT_FALSE(lastSecond->activeSelf());
    // Two seconds of frames, enough for the one second left.
    s.frames(120);
    EXPECT_FALSE(s.player->isPlaying());
    // Time passes 4.5 twice, but the signal is recorded once: going back does not make an already
    // fired signal fire again.
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"4.5", "end"}));
    // The interval reaches up to the end of the timeline, so the object stays on after playing
    // stops.
    EXPECT_TRUE(lastSecond->activeSelf());
}

TEST(TimelineManager, ASecondCutsceneReplacesTheFirstAndTheSkipSkipsOnlyIt) {
    CutsceneScene s;
    // The first signal lies at 9.5 of 10 seconds, within reach only if the first cutscene went on
    // or its skip still worked.
    s.manager->Custscens.push_back(s.bind(signalAt(10, 9.5, "first")));
    s.manager->Custscens.push_back(s.bind(signalAt(3, 2.5, "second")));
    s.manager->PlayFromTimelines(0);
    s.frames(20);
    s.manager->PlayFromTimelines(1);
    // Starting the second cutscene replaces the first one's skip listener. If both were left, one
    // click would run two skips.
    EXPECT_EQ(s.skip->listenerCount(), 1u);
    s.clickMiddle();
    EXPECT_EQ(s.player->timeline(), s.manager->Custscens[1]);
    // The skip uses the length of the current asset: 3 - 1 = 2.0, where the first one would have
    // given 9.0.
    EXPECT_DOUBLE_EQ(s.player->time(), 2.0);
    s.frames(200);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"second"}));
}

TEST(TimelineManager, SwitchingToCutsceneViewAndBackLeavesGameplayView) {
    struct Start {
        bool camera, hide, show;
    };
    // The four starts mix the states of camera, hidden and shown objects, because the outcome must
    // not depend on them. Switching back sets the gameplay view outright and does not restore what
    // was there before: in the first start the HUD was off and still ends up on.
    for (Start st :
         {Start{false, false, false}, Start{true, true, true}, Start{true, false, true}, Start{false, true, false}}) {
        SCOPED_TRACE(std::to_string(st.camera) + std::to_string(st.hide) + std::to_string(st.show));
        CutsceneScene s;
        eng::Object* hud = s.engine.createObject("Hud");
        eng::Object* controls = s.engine.createObject("Controls");
        eng::Object* bars = s.engine.createObject("Bars");
        s.manager->CutscenesHideObjects = {hud, controls};
        s.manager->CutscenesShowObject = {bars};
        s.camera->object().setActive(st.camera);
        hud->setActive(st.hide);
        // The two objects to hide start in opposite states, so on every start one of them is
        // already hidden and the other is not.
        controls->setActive(!st.hide);
        bars->setActive(st.show);

        s.manager->isTimeLine(true);
        EXPECT_TRUE(s.camera->object().activeSelf());
        EXPECT_FALSE(hud->activeSelf());
        EXPECT_FALSE(controls->activeSelf());
        EXPECT_TRUE(bars->activeSelf());
        // Called by name this time, which also proves that the operation is registered under that
        // text.
        s.manager->call("isTimeLine", false);
        EXPECT_FALSE(s.camera->object().activeSelf());
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_TRUE(controls->activeSelf());
        EXPECT_FALSE(bars->activeSelf());
    }
}

TEST(TimelineManager, InitShowsGameplayAndSetAllTimeLineAssetsSwitchesEverySetPieceOff) {
    CutsceneScene s;
    eng::Object* sets = s.engine.createObject("AllCutscenes");
    std::vector<eng::Object*> pieces;
    for (const char* n : {"Hospital", "Kitchen", "Park"}) pieces.push_back(s.engine.createObject(n, sets));
    eng::Object* grandchild = s.engine.createObject("Props", pieces[1]);
    s.manager->AllCutscenesAssets = sets;
    s.manager->call("SetAllTimeLineAssets");
    for (eng::Object* p : pieces) EXPECT_FALSE(p->activeSelf());
    // The parent must stay active; if it were off, no set piece below it could be seen when a
    // cutscene switches one on.
    EXPECT_TRUE(sets->activeSelf());
    EXPECT_TRUE(grandchild->activeSelf());  // only the direct children
    s.manager->call("Init");
    EXPECT_FALSE(s.camera->object().activeSelf());
}

TEST(TimelineManager, TheFirstLivingManagerIsTheInstanceAndAReloadedSceneRegistersItsOwn) {
    Scene s;
    eng::Object* first = s.engine.createObject("First");
    auto* a = first->addComponent<TimelineManager>();
    auto* b = s.engine.createObject("Second")->addComponent<TimelineManager>();
    // The second manager does not take over while the first is alive.
    EXPECT_EQ(TimelineManager::Instance(), a);
    s.engine.destroy(first);
    s.engine.destroy(&b->object());
    // The check comes after a frame has passed since both were destroyed. An instance still set
    // here would point to a dead object and keep the next scene's manager from registering.
    s.frames(1);
    EXPECT_EQ(TimelineManager::Instance(), nullptr);
    auto* c = s.engine.createObject("Reloaded")->addComponent<TimelineManager>();
    EXPECT_EQ(TimelineManager::Instance(), c);
}

TEST(TimelineController, PlayStartsTheSetCutsceneThroughTheRegistry) {
    // Three assets make 2 the last index, so any cutscene value from 2 upwards ends on the same
    // asset through the manager's clamping.
    CutsceneScene s(3);
    auto* controller = s.engine.createObject("Controller")->addComponent<TimelineController>();
    controller->Cutscene = Cutscene::Starting_Mom;
    controller->call("Play");
    EXPECT_EQ(s.player->timeline(), s.manager->Custscens[2]);
    controller->Cutscene = Cutscene::BabiesMilk_Sleep_Lvl9;
    controller->Play();
    EXPECT_EQ(s.player->timeline(), s.manager->Custscens[2]);
}

TEST(TimelineController, PlayThisTimelineSkipsToALittleBeforeTheEndOrPlaysOnWithoutASkip) {
    CutsceneScene s;
    auto* controller = s.engine.createObject("Controller")->addComponent<TimelineController>();
    auto* own = s.engine.createObject("OwnDirector")->addComponent<eng::TimelinePlayer>();
    // The signal at 3.9 lies between the skip target and the end, so it is heard only if the
    // timeline plays on after the skip.
    controller->OverideThisTimeline = s.bind(signalAt(4, 3.9, "own"));
    controller->SkipButton = s.skip;
    // A listener is put there first, so the count of 1 below shows that it was replaced and not
    // joined by a second one.
    s.skip->addListener([] {});
    // By name the operation takes the object that holds the player; the direct call further down
    // takes the player itself.
    controller->call("PlayThisTimeline", eng::Ref<eng::Object>(&own->object()));
    EXPECT_EQ(own->timeline(), controller->OverideThisTimeline);
    EXPECT_EQ(s.skip->listenerCount(), 1u);
    s.frames(10);
    s.clickMiddle();
    // This skip stops 0.2 seconds before the end, 4 - 0.2 = 3.8, and not a full second as the
    // manager's does. The comparison has a tolerance because the difference is not exact in
    // binary.
    EXPECT_NEAR(own->time(), 3.8, 1e-9);
    // Ten frames add about 0.17 seconds, which reaches 3.97 and so passes the signal at 3.9.
    s.frames(10);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"own"}));
    EXPECT_TRUE(s.errors().empty());

    // Without a button the controller records an error line but still plays. The 300 frames below
    // are five seconds, so the whole four-second timeline runs and the probe hears "own" again.
    controller->SkipButton = nullptr;
    controller->PlayThisTimeline(own);
    EXPECT_TRUE(own->isPlaying());
    EXPECT_EQ(s.errors(), (std::vector<std::string>{"NoSkipButtton"}));
    s.frames(300);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"own", "own"}));
}

TEST(TimelineHandler, HandsTheCharacterToTheCutsceneAndBack) {
    Scene s;
    // Declared after the scene, so it is destroyed first, while the engine it was built on still
    // exists.
    eng::PhysicsWorld physics(s.engine);
    eng::Animator* mom = s.character("Mom");
    mom->object().addComponent<eng::BoxCollider>();
    auto* body = mom->object().addComponent<eng::Rigidbody>();
    auto* handler = mom->object().addComponent<TimelineHandler>();
    // Kept for comparison, since the same controller must come back after the hand-over and not
    // merely some controller.
    auto controller = mom->controller();
    auto* collider = mom->object().getComponent<eng::Collider>();

    handler->IsTimeLine(true);
    // With no controller of its own, the animator leaves the character's pose to the cutscene. The
    // disabled collider and the kinematic body keep physics from moving the character meanwhile.
    EXPECT_EQ(mom->controller(), nullptr);
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(body->isKinematic());
    handler->call("IsTimeLine", false);
    EXPECT_EQ(mom->controller(), controller);
    EXPECT_TRUE(collider->enabled());
    EXPECT_FALSE(body->isKinematic());

    // A character without collider or body is handed over all the same.
    eng::Animator* baby = s.character("Baby");
    auto* bare = baby->object().addComponent<TimelineHandler>();
    bare->IsTimeLine(true);
    EXPECT_EQ(baby->controller(), nullptr);
    bare->IsTimeLine(false);
    EXPECT_NE(baby->controller(), nullptr);
    // Turns each error so far into a failure that shows its text. It has to run before the pram is
    // created, which is meant to record one.
    for (const auto& e : s.errors()) ADD_FAILURE() << e;

    // A prop without an animator is one error line when created, and its hand-over does the rest.
    eng::Object* pram = s.engine.createObject("Pram");
    auto* pramBody = pram->addComponent<eng::Rigidbody>();
    pram->addComponent<TimelineHandler>()->IsTimeLine(true);
    EXPECT_TRUE(pramBody->isKinematic());
    ASSERT_EQ(s.errors().size(), 1u);
    // The error names the object, so the prop at fault can be found in a full scene.
    EXPECT_NE(s.errors()[0].find("'Pram'"), std::string::npos);
}

TEST(TimelineEvents, SwitchingItsObjectOnAndOffTwiceFiresStartEndStartEnd) {
    Scene s;
    eng::Object* set = s.engine.createObject("Set");
    // The object is switched off before the component is added, so the first start event comes
    // from the loop and not from setting up.
    set->setActive(false);
    auto* events = set->addComponent<TimelineEvents>();
    events->OnTimelineStart = {{s.probe, "Start", {}}};
    events->OnTimelineEnd = {{s.probe, "End", {}}};
    auto* silent = s.engine.createObject("Silent", set)->addComponent<TimelineEvents>();
    (void)silent;  // empty lists: switching it does nothing
    // No frame runs inside the loop, so the events must fire during setActive() itself; events put
    // off to the next frame would be missing from the list.
    for (int i = 0; i < 2; ++i) {
        set->setActive(true);
        set->setActive(false);
    }
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"start", "end", "start", "end"}));
    EXPECT_TRUE(s.errors().empty());
}

TEST(TimelineEvents, ACutsceneSwitchingItsSetPieceFiresTheEvents) {
    Scene s;
    eng::Object* set = s.engine.createObject("Set");
    set->setActive(false);
    auto* events = set->addComponent<TimelineEvents>();
    events->OnTimelineStart = {{s.probe, "Note", std::string("controls off")}};
    events->OnTimelineEnd = {{s.probe, "Note", std::string("controls on")}};
    auto* player = s.engine.createObject("Director")->addComponent<eng::TimelinePlayer>();
    player->play(
        s.bind(R"({"duration": 2, "tracks": [{"type": "activation", "object": "Set", "intervals": [[0.5, 1.5]]}]})"));
    // 200 frames are over three seconds, so both edges of the interval, 0.5 and 1.5, have passed.
    // One activation gives one start and one end, however many frames lie between them.
    s.frames(200);
    EXPECT_EQ(s.probe->calls, (std::vector<std::string>{"controls off", "controls on"}));
}
