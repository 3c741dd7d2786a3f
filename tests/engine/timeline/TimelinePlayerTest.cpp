/*
 * Plays bound timelines on a real engine, frame by frame, and checks what reaches the scene. The
 * rule under most of the arithmetic is that the first frame after play() or setTime() shows that
 * very time and later frames advance it, so n frames after play() reach (n - 1)/60 s. Signals and
 * trigger keys that a jump passes over still fire, once a play, while audio cues are dropped.
 * Several tests replace the timeline from inside its own evaluation, where the rest of the old one
 * must be abandoned.
 */
#include "TimelineFixture.h"

#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/CanvasGroup.h"

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <utility>

using timeline_test::FakeAudio;
using timeline_test::FakeSpeech;
using timeline_test::Scene;

namespace {

// The times are chosen for their edges: a sits at 0, c and d share a time and must keep their file
// order, and f sits exactly on the duration, so it is lost if the player stops before firing what
// is due at the end.
const char* sixSignals = R"({"duration": 3, "tracks": [{"type": "signals", "signals": [
    {"time": 0, "object": "Recorder", "operation": "Mark", "argument": "a"},
    {"time": 0.5, "object": "Recorder", "operation": "Mark", "argument": "b"},
    {"time": 1.0, "object": "Recorder", "operation": "Mark", "argument": "c"},
    {"time": 1.0, "object": "Recorder", "operation": "Mark", "argument": "d"},
    {"time": 2.0, "object": "Recorder", "operation": "Mark", "argument": "e"},
    {"time": 3.0, "object": "Recorder", "operation": "Mark", "argument": "f"}]}]})";

// Reads the turn about y in degrees. The middle Euler angle from glm lies between -90 and 90, so
// this suits only yaws in that range.
float yawOf(const eng::Object* o) { return glm::degrees(glm::eulerAngles(o->transform().localRotation()).y); }

}  // namespace

// Every way of getting from start to end must give the same six marks, with none lost, repeated or
// reordered.
TEST(TimelinePlayer, EverySignalFiresOnceInOrderWhateverJumpsOverIt) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> drive;
    };
    const Case cases[] = {
        {"plain playback", [](Scene& s) { s.frames(200); }},
        {"a skip over four signals",
         [](Scene& s) {
             // Ten frames reach 0.15 s, so only a has fired. The jump to 2.5 passes b, c, d and e,
             // and the frames after it run on to f at 3.
             s.frames(10);
             s.player->setTime(2.5);
             s.frames(60);
         }},
        {"a skip straight to the end",
         [](Scene& s) {
             // Lands beyond the end before any frame has run, so all six signals, even the one at
             // 0, are due in a single evaluation.
             s.player->setTime(99);
             s.frames(2);
         }},
        {"skips forward, back and forward again",
         [](Scene& s) {
             // At 0.65 s a and b have fired, and the jump to 2.2 adds c, d and e. Going back to
             // 0.1 must not make them due again on the way to 2.9; only f is left for the closing
             // frames.
             s.frames(40);
             s.player->setTime(2.2);
             s.frames(1);
             s.player->setTime(0.1);
             s.frames(1);
             s.player->setTime(2.9);
             s.frames(30);
         }},
        {"long frames at a high time scale",
         [](Scene& s) {
             // The frames land on 0, 1.17, 2.33 and then past 3, so one ordinary step crosses b, c
             // and d together and the last one overshoots the end.
             s.engine.setTimeScale(70);  // 70/60 s a frame
             s.frames(5);
         }},
        {"a skip after the end",
         [](Scene& s) {
             // Playback ends after about 181 frames. Setting the time of a stopped player must
             // neither restart it nor fire anything again.
             s.frames(200);
             s.player->setTime(1);
             s.frames(5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, since marks would otherwise carry over.
        Scene s;
        s.player->play(s.bind(sixSignals));
        c.drive(s);
        EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
        EXPECT_FALSE(s.player->isPlaying());
    }
}

TEST(TimelinePlayer, JumpedOverSignalsFireAtTheNextEvaluationNotInsideSetTime) {
    Scene s;
    s.player->play(s.bind(sixSignals));
    s.frames(1);
    ASSERT_EQ(s.recorder->marks, (std::vector<std::string>{"a"}));
    s.player->setTime(2.2);
    // Checked before the next frame: setTime() only moves the time, so its caller is not
    // re-entered by the operations of signals.
    EXPECT_EQ(s.recorder->marks.size(), 1u);
    s.frames(1);
    EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // They see the time that was set: the frame of a skip does not also advance it.
    EXPECT_DOUBLE_EQ(s.recorder->times.back(), 2.2);
}

TEST(TimelinePlayer, KeysInterpolateLinearlyOrSmoothly) {
    Scene s;
    eng::Object* lin = s.engine.createObject("Lin");
    eng::Object* smooth = s.engine.createObject("Smooth");
    eng::Object* camObj = s.engine.createObject("Cam");
    auto* cam = camObj->addComponent<eng::Camera>();
    auto* fade = s.engine.createObject("Fade")->addComponent<eng::CanvasGroup>();
    auto* anim = s.engine.createObject("Walker")->addComponent<eng::Animator>();
    // The camera and fade tracks name no object, so they take the camera and the canvas group from
    // the bindings, whose order is camera, group, audio, speech.
    auto tl = s.bind(R"({"duration": 4, "tracks": [
        {"type": "transform", "object": "Lin", "keys": [
            {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            {"time": 2, "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [3, 3, 3]}]},
        {"type": "transform", "object": "Smooth", "interpolation": "smooth", "keys": [
            {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
            {"time": 2, "position": [10, 0, 0], "rotation": [0, 0, 0]}]},
        {"type": "camera", "keys": [
            {"time": 1, "position": [0, 2, 0], "rotation": [0, 0, 0], "fieldOfView": 40},
            {"time": 3, "position": [0, 4, 0], "rotation": [0, 0, 0], "fieldOfView": 60}]},
        {"type": "fade", "keys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}]},
        {"type": "animator", "object": "Walker", "parameter": "Speed", "kind": "float",
         "keys": [{"time": 0, "value": 0}, {"time": 4, "value": 2}]}]})",
                     {cam, fade, nullptr, nullptr});
    s.player->play(tl);
    struct Sample {
        double t;
        float lin, smooth, yaw, scale, camY, fov, alpha, speed;
    };
    // At 0.5 s the two-second tracks are at u = 0.25: linear gives 2.5, smooth gives 0.0625 * 2.5
    // * 10 = 1.5625, and the scale is 1 + 0.25 * 2 = 1.5. The camera runs from 1 to 3 s, so at 2 s
    // it is halfway, with y 3 and a field of view of 50. Past their last keys the tracks hold the
    // final value. The sample at 4.0 has to come last because it ends the play.
    const Sample samples[] = {
        // smooth at u: u*u*(3-2u); the camera holds its first key before it
        {0.0, 0, 0, 0, 1, 2, 40, 1, 0},     {0.5, 2.5f, 1.5625f, 22.5f, 1.5f, 2, 40, 0.5f, 0.25f},
        {1.0, 5, 5, 45, 2, 2, 40, 0, 0.5f}, {2.0, 10, 10, 90, 3, 3, 50, 0, 1},
        {4.0, 10, 10, 90, 3, 4, 60, 0, 2},
    };
    for (const Sample& x : samples) {
        SCOPED_TRACE(x.t);
        // The frame after a jump adds no time of its own, so each sample is evaluated at exactly
        // t.
        s.player->setTime(x.t);
        s.frames(1);
        EXPECT_NEAR(lin->transform().localPosition().x, x.lin, 1e-4);
        EXPECT_NEAR(smooth->transform().localPosition().x, x.smooth, 1e-4);
        // The tolerance is wider here because the angle comes from an arcsine, which magnifies
        // float error close to 90 degrees.
        EXPECT_NEAR(yawOf(lin), x.yaw, 0.1);
        EXPECT_NEAR(lin->transform().localScale().x, x.scale, 1e-4);
        EXPECT_FLOAT_EQ(smooth->transform().localScale().x, 1);  // no scale keys: left alone
        EXPECT_NEAR(camObj->transform().localPosition().y, x.camY, 1e-4);
        EXPECT_NEAR(cam->fieldOfView, x.fov, 1e-3);
        EXPECT_NEAR(fade->alpha(), x.alpha, 1e-4);
        EXPECT_NEAR(anim->getFloat("Speed"), x.speed, 1e-4);
    }
}

TEST(TimelinePlayer, ObjectsAreActiveOnlyInsideTheirIntervals) {
    Scene s;
    eng::Object* prop = s.engine.createObject("Prop");
    eng::Object* tail = s.engine.createObject("Tail");
    tail->setActive(false);  // binding finds inactive objects too
    s.player->play(s.bind(R"({"duration": 3, "tracks": [
        {"type": "activation", "object": "Prop", "intervals": [[0.5, 1], [2, 2.5]]},
        {"type": "activation", "object": "Tail", "intervals": [[2, 3]]}]})"));
    struct Sample {
        double t;
        bool prop, tail;
    };
    // An interval includes its start and excludes its end: Prop is on at 0.5 and off at 1.0 and
    // 2.5. Tail's interval ends on the duration itself and is the exception, still on at 3.0.
    const Sample samples[] = {{0, false, false}, {0.5, true, false}, {0.99, true, false}, {1.0, false, false},
                              {2.0, true, true}, {2.49, true, true}, {2.5, false, true},  {3.0, false, true}};
    for (const Sample& x : samples) {
        SCOPED_TRACE(x.t);
        s.player->setTime(x.t);
        s.frames(1);
        EXPECT_EQ(prop->activeSelf(), x.prop);
        EXPECT_EQ(tail->activeSelf(), x.tail);  // an interval to the end holds through it
    }
    EXPECT_FALSE(s.player->isPlaying());
    // Frames after the stop must not undo the final state.
    s.frames(10);
    EXPECT_TRUE(tail->activeSelf());
}

TEST(TimelinePlayer, TheEndHoldsTheLastPoseAndStops) {
    Scene s;
    eng::Object* o = s.engine.createObject("Mover");
    s.player->play(s.bind(R"({"duration": 1, "tracks": [{"type": "transform", "object": "Mover", "keys": [
        {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
        {"time": 1, "position": [0, 0, 5], "rotation": [0, 0, 0]}]}]})"));
    // 31 frames make 30 steps of 1/60 s, which is 0.5 s.
    s.frames(31);
    EXPECT_TRUE(s.player->isPlaying());
    EXPECT_NEAR(s.player->time(), 0.5, 1e-6);  // the first frame shows time 0
    // Some 30 of these reach the end and the others run with the player already stopped.
    s.frames(40);
    EXPECT_FALSE(s.player->isPlaying());
    // Compared as an exact value because the time is clamped to the duration and does not keep the
    // overshoot of the last frame.
    EXPECT_DOUBLE_EQ(s.player->time(), 1);
    EXPECT_FLOAT_EQ(o->transform().localPosition().z, 5);
    // Once stopped, gameplay owns the object again.
    o->transform().setLocalPosition({1, 1, 1});
    // A track that was still being applied would put x back to 0 within these frames.
    s.frames(5);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 1);
}

TEST(TimelinePlayer, ASetDurationEndsThePlayEarlyAndClampsTime) {
    Scene s;
    s.player->play(s.bind(sixSignals));
    // Has to follow play(), which resets the duration to that of the asset.
    s.player->setDuration(1.2);
    // 5 is clamped to the shortened end of 1.2, not to the asset's 3, so e at 2 and f at 3 are out
    // of reach.
    s.player->setTime(5);
    EXPECT_DOUBLE_EQ(s.player->time(), 1.2);
    // A single frame both fires the four signals that are due and stops the player.
    s.frames(1);
    EXPECT_FALSE(s.player->isPlaying());
    EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"a", "b", "c", "d"}));
    s.player->play(s.player->timeline());  // a new play takes the asset's duration again
    EXPECT_DOUBLE_EQ(s.player->duration(), 3);
}

TEST(TimelinePlayer, ANewPlayReplacesTheOldOneAndItsSignals) {
    Scene s;
    auto first = s.bind(sixSignals);
    auto second = s.bind(R"({"duration": 2, "tracks": [{"type": "signals", "signals": [
        {"time": 1.5, "object": "Recorder", "operation": "Mark", "argument": "second"}]}]})");
    s.player->play(first);
    s.frames(40);  // a, b fired
    s.player->play(second);
    // The time is back at 0 as soon as play() returns, without waiting for a frame.
    EXPECT_DOUBLE_EQ(s.player->time(), 0);
    // Long enough for the two seconds of the second timeline; c to f of the first must not turn up
    // in it.
    s.frames(200);
    EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"a", "b", "second"}));
}

TEST(TimelinePlayer, ASignalThatStartsAnotherPlayStopsTheRestOfTheOld) {
    Scene s;
    // Bound beforehand and kept by the recorder, which hands it to the player when the Replace
    // signal arrives.
    s.recorder->next = s.bind(R"({"duration": 1, "tracks": [{"type": "signals", "signals": [
        {"time": 0, "object": "Recorder", "operation": "Mark", "argument": "next"}]}]})");
    s.player->play(s.bind(R"({"duration": 2, "tracks": [{"type": "signals", "signals": [
        {"time": 1, "object": "Recorder", "operation": "Replace"},
        {"time": 1, "object": "Recorder", "operation": "Mark", "argument": "old"}]}]})"));
    // The jump makes both signals at 1 due in the same evaluation. Replace comes first in the file
    // and swaps the timeline, so the loop must stop there and not go on to old.
    s.player->setTime(2);
    // One frame handles the jump, and the next ones let the new timeline fire its signal at 0.
    s.frames(3);
    EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"next"}));
    EXPECT_EQ(s.player->timeline(), s.recorder->next);
}

// Starts another cutscene on the player when its object is switched on, as a set-piece's start
// event may.
class ReplaceWhenEnabled : public eng::Behaviour {
public:
    eng::Ref<eng::TimelinePlayer> player;
    std::shared_ptr<const eng::Timeline> next;
    void onEnabled() override {
        // The exchange empties next before play() is entered, so enabling the object again, even
        // during that call, starts nothing.
        if (player && next) player->play(std::exchange(next, nullptr));
    }
};

TEST(TimelinePlayer, AnActivationWhoseCallbackStartsAnotherPlayEndsTheOldOneThere) {
    Scene s;
    auto* mom = s.engine.createObject("Mom")->addComponent<eng::Animator>();
    eng::Object* set = s.engine.createObject("Set");
    // Off before the component is added, so the first time it is enabled is when the activation
    // track switches it on.
    set->setActive(false);
    auto* replacer = set->addComponent<ReplaceWhenEnabled>();
    replacer->player = s.player;
    replacer->next = s.bind(R"({"duration": 1, "tracks": [{"type": "signals", "signals": [
        {"time": 0, "object": "Recorder", "operation": "Mark", "argument": "next"}]}]})");
    {
        // The order of the tracks matters: activation comes first, so the animator key and the
        // signal are still waiting when its callback replaces the timeline. The inner scope lets
        // go of the test's own reference; play() then releases the player's while the old tracks
        // are being walked, and the evaluation must survive that.
        auto first = s.bind(R"({"duration": 2, "tracks": [
            {"type": "activation", "object": "Set", "intervals": [[0.5, 2]]},
            {"type": "animator", "object": "Mom", "parameter": "P", "kind": "int", "keys": [{"time": 0, "value": 1}]},
            {"type": "signals", "signals": [{"time": 0.5, "object": "Recorder", "operation": "Mark", "argument": "old"}]}]})");
        s.player->play(first);
    }  // the player holds the only reference to the first cutscene
    // Lands inside the interval before any frame has run, so the activation, the key at 0 and the
    // signal at 0.5 are all due in the same evaluation.
    s.player->setTime(1);
    s.frames(3);
    EXPECT_EQ(s.recorder->marks, (std::vector<std::string>{"next"}));
    // What was applied before the replacement stays; only the tracks after it are dropped.
    EXPECT_TRUE(set->activeSelf());
    EXPECT_EQ(mom->getInteger("P"), 0);  // the rest of the old cutscene's tracks were left
}

TEST(TimelinePlayer, DiscreteParametersAreWrittenWhenTheirKeyIsReachedAndTriggersOnce) {
    Scene s;
    auto* anim = s.engine.createObject("Mom")->addComponent<eng::Animator>();
    s.player->play(s.bind(R"({"duration": 3, "tracks": [
        {"type": "animator", "object": "Mom", "parameter": "Walk", "kind": "bool",
         "keys": [{"time": 0.5, "value": true}, {"time": 2, "value": false}]},
        {"type": "animator", "object": "Mom", "parameter": "Gesture", "kind": "int",
         "keys": [{"time": 0, "value": 4}, {"time": 1, "value": 7}]},
        {"type": "animator", "object": "Mom", "parameter": "Wave", "kind": "trigger",
         "keys": [{"time": 1}, {"time": 1.5}]}]})"));
    // Differs from the default of false, so a track that wrote anything before its first key at
    // 0.5 would be noticed.
    anim->setBool("Walk", true);
    s.frames(1);
    EXPECT_TRUE(anim->getBool("Walk"));  // before its first key the track leaves it alone
    EXPECT_EQ(anim->getInteger("Gesture"), 4);
    s.frames(40);  // t = 0.67
    EXPECT_TRUE(anim->getBool("Walk"));
    anim->setBool("Walk", false);  // gameplay may change it between keys
    s.frames(1);
    // The key at 0.5 was written when it was reached. Writing it again on every frame would have
    // turned this back to true.
    EXPECT_FALSE(anim->getBool("Walk"));
    s.player->setTime(1.6);  // both trigger keys jumped over: they fire at the next evaluation
    s.frames(1);
    EXPECT_TRUE(anim->isTriggerSet("Wave"));
    EXPECT_EQ(anim->getInteger("Gesture"), 7);
    // Cleared by hand, so that a second firing would be visible below.
    anim->resetTrigger("Wave");
    // Goes back before both trigger keys, so the jump to 1.7 crosses 1 and 1.5 a second time in
    // the same play.
    s.player->setTime(0.9);
    s.frames(1);
    s.player->setTime(1.7);
    s.frames(1);
    EXPECT_FALSE(anim->isTriggerSet("Wave"));  // each trigger key fires once a play
    EXPECT_EQ(anim->getInteger("Gesture"), 7);
    // Runs past the key at 2 and on through the end at 3.
    s.frames(100);
    EXPECT_FALSE(anim->getBool("Walk"));
}

// Cues differ from signals here: a line or sound that a jump passes over is dropped, since playing
// it late would no longer fit the picture.
TEST(TimelinePlayer, LinesAndSoundsPlayWhenReachedAndAJumpSkipsThem) {
    Scene s;
    FakeSpeech speech;
    FakeAudio audio;
    const char* json = R"({"duration": 4, "tracks": [{"type": "audio", "cues": [
        {"time": 0.5, "say": "Hello", "voice": "Zira"},
        {"time": 1.0, "sound": "sounds/door.ogg", "volume": 0.5},
        {"time": 2.0, "say": "Skipped", "voice": "Zira"},
        {"time": 3.0, "say": "Bye", "voice": "Microsoft David Desktop"}]}]})";
    // The first two bindings, camera and canvas group, are null because no track here needs them.
    s.player->play(s.bind(json, {nullptr, nullptr, &audio, &speech}));
    s.frames(70);  // t = 1.15
    // Passes the cue at 2.0 without landing on it; the 60 frames that follow reach about 3.48 and
    // so the cue at 3.0.
    s.player->setTime(2.5);
    s.frames(60);
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(speech.spoken, (std::vector<Line>{{"voice:Zira", "Hello"}, {"voice:Microsoft David Desktop", "Bye"}}));
    EXPECT_EQ(audio.effects, (std::vector<std::pair<std::string, float>>{{"sounds/door.ogg", 0.5f}}));

    // Without services the cues are silent and playback goes on.
    s.player->play(s.bind(json));
    // More than the 241 or so frames that four seconds need, so a player held up by a silent cue
    // would still be playing.
    s.frames(300);
    EXPECT_FALSE(s.player->isPlaying());
}

// A cutscene bound without its own sound and speech plays its cues through the engine's services.
TEST(TimelinePlayer, CuesWithoutBoundSoundOrSpeechPlayThroughTheEnginesServices) {
    eng::Log::setQuiet(true);
    // Scene is not used because the services have to be handed to the engine when it is built.
    // They are declared before it, so they are destroyed after it.
    testsupport::TestServices d;
    FakeSpeech speech;
    FakeAudio audio;
    eng::Services withSound({d.trace, d.settings, d.store, d.device, d.http, d.urls, &audio, &speech});
    eng::Engine engine(withSound);
    auto* player = engine.createObject("Director")->addComponent<eng::TimelinePlayer>();
    engine.step(1.0 / 60);
    const char* json = R"({"duration": 2, "tracks": [{"type": "audio", "cues": [
        {"time": 0.5, "say": "Hello", "voice": "Zira"},
        {"time": 1.0, "sound": "sounds/door.ogg", "volume": 0.5}]}]})";
    // No bindings are passed, so any sound or speech recorded must have come by way of the engine.
    auto timeline = eng::Timeline::tryBind(eng::TimelineAsset::parse(json, "test.json"), engine);
    ASSERT_TRUE(timeline);
    player->play(timeline);
    // 90 frames reach about 1.48 s, past both cues and short of the end.
    for (int i = 0; i < 90; ++i) engine.step(1.0 / 60);
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(speech.spoken, (std::vector<Line>{{"voice:Zira", "Hello"}}));
    EXPECT_EQ(audio.effects, (std::vector<std::pair<std::string, float>>{{"sounds/door.ogg", 0.5f}}));
}

TEST(TimelinePlayer, AnObjectDestroyedAfterBindingIsSkippedWithOneErrorForItsSignal) {
    Scene s;
    eng::Object* prop = s.engine.createObject("Prop");
    // A second Recorder, so the signal's target can be destroyed without touching the one that
    // belongs to the scene.
    s.engine.createObject("Target")->addComponent<timeline_test::Recorder>();
    auto tl = s.bind(R"({"duration": 1, "tracks": [
        {"type": "transform", "object": "Prop", "keys": [{"time": 0, "position": [1, 2, 3], "rotation": [0, 0, 0]}]},
        {"type": "signals", "signals": [{"time": 0.5, "object": "Target", "operation": "Add", "argument": 2}]}]})");
    // Destroyed only after binding has succeeded, so the timeline is left holding references to
    // objects that are gone.
    s.engine.destroy(prop);
    s.engine.destroy(s.engine.find("Target"));
    // A frame passes before play(), so the objects are gone before the first evaluation.
    s.frames(1);
    s.player->play(tl);
    s.frames(100);
    EXPECT_FALSE(s.player->isPlaying());
    auto errors = s.errors();
    // The transform track on Prop is skipped in silence on every frame; only the signal that could
    // not be delivered is worth a line, and it logs once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("test.json"), std::string::npos);
    EXPECT_NE(errors[0].find("Add"), std::string::npos);
}

TEST(TimelinePlayer, GameTimeDrivesIt) {
    Scene s;
    s.player->play(s.bind(sixSignals));
    // The frame that shows time 0 is used up first, so the frames below would advance the time if
    // the scale were ignored.
    s.frames(1);
    s.engine.setTimeScale(0);
    // With a scale of 0 the engine still steps but no game time passes, so the time has to stay at
    // exactly 0.
    s.frames(100);
    EXPECT_DOUBLE_EQ(s.player->time(), 0);
    s.engine.setTimeScale(0.5);
    // 60 frames of 1/60 s at half speed add 0.5 s. The tolerance allows for the rounding of 60
    // additions.
    s.frames(60);
    EXPECT_NEAR(s.player->time(), 0.5, 1e-9);
}
