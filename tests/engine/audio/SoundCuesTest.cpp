/*
 * Checks how a JSON cue table is read and how events turn into audio calls. Events are sent by
 * hand or come from scene changes, SoundCues answers them, and a RecordingAudio in place of a
 * device keeps the calls for the tests to count. Loops depend on game time, so the tests move time
 * on only by stepping the engine in frames of 1/60 second.
 */
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SoundCues.h"
#include "engine/core/Events.h"
#include "engine/data/DataReader.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// An eng::DataError from reading the table passes through to the caller, which is what the
// bad-table test relies on.
eng::SoundCueTable table(const char* json) {
    return eng::SoundCueTable::read(eng::DataDocument::parse(json, "cues.json"));
}

// Bad tables name the field at fault.
struct BadTable {
    const char* json;
    // Keys are joined by dots and list entries carry their index, as in loops[0].stop.
    const char* path;
};
class SoundCueTableBad : public testing::TestWithParam<BadTable> {};

TEST_P(SoundCueTableBad, ThrowsAtTheFieldAtFault) {
    try {
        table(GetParam().json);
        // Reached only if the table was accepted. An exception of another type isn't caught here
        // and fails the test too.
        FAIL() << "read a bad table";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.path(), GetParam().path);
    }
}
// A wrong group, a volume above 1, a missing file, an unknown key and a loop without a stop. A
// missing field is reported under the path it would have had.
INSTANTIATE_TEST_SUITE_P(SoundCueTable, SoundCueTableBad,
                         testing::Values(BadTable{R"({"cues": {"a": {"file": "x", "group": "speech"}}})",
                                                  "cues.a.group"},
                                         BadTable{R"({"cues": {"a": {"file": "x", "volume": 1.5}}})", "cues.a.volume"},
                                         BadTable{R"({"cues": {"a": {"volume": 1}}})", "cues.a.file"},
                                         BadTable{R"({"cues": {"a": {"file": "x", "loud": 1}}})", "cues.a.loud"},
                                         BadTable{R"({"loops": [{"file": "x", "start": "a"}]})", "loops[0].stop"}));

class SoundCuesTest : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        engine.emplace(doubles.services);
        engine->scenes().add("Menu", 0, [](eng::Engine&) {});
        engine->scenes().add("Level", 1, [](eng::Engine&) {});
        // The cues are built before any scene is loaded, so they hear the first scene too. "again"
        // names the same file as scene:Level, which lets a test ask for music that is already
        // playing.
        cues.emplace(*engine, table(R"({
            "cues": {
                "click": {"file": "sounds/click.ogg", "volume": 0.5},
                "scene:Menu": {"file": "music/menu.ogg", "group": "music"},
                "scene:Level": {"file": "music/level.ogg", "group": "music"},
                "again": {"file": "music/level.ogg", "group": "music"}
            },
            "loops": [{"file": "sounds/engine.ogg", "start": "go", "stop": "halt", "every": 1}]
        })"));
    }
    void TearDown() override {
        // The cues were built on the engine, so they go before it.
        cues.reset();
        engine.reset();
    }
    void send(const std::string& event) { eng::Events::of(*engine).send(event); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(1.0 / 60);
    }
    // Counts the calls that match in both kind and file; each comparison adds 0 or 1.
    long count(eng::RecordingAudio::Call::Kind kind, const std::string& file) const {
        long n = 0;
        for (const auto& c : audio.calls()) n += c.kind == kind && c.name == file;
        return n;
    }

    // Declared before doubles, which is given its address, so it is built earlier and destroyed
    // later.
    eng::RecordingAudio audio;
    testsupport::TestServices doubles{true, &audio};
    std::optional<eng::Engine> engine;
    std::optional<eng::SoundCues> cues;
};

// Loaded at the start, so no first play waits on the disk and a long run loads nothing new.
TEST_F(SoundCuesTest, EveryEffectAndLoopIsPreloadedButNoMusic) {
    auto preloaded = audio.preloaded();
    // Sorted so that the order of preloading doesn't matter; only the set of files does.
    std::sort(preloaded.begin(), preloaded.end());
    EXPECT_EQ(preloaded, (std::vector<std::string>{"sounds/click.ogg", "sounds/engine.ogg"}));
    EXPECT_TRUE(audio.calls().empty()) << "nothing plays before an event";
}

TEST_F(SoundCuesTest, AnEventPlaysItsEffectAtItsVolumeAndUnknownEventsAreQuiet) {
    send("click");
    send("nobody listens to this");
    auto calls = audio.calls();
    // Two events were sent, so a single call shows that the unknown one played nothing.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, eng::RecordingAudio::Call::Effect);
    EXPECT_EQ(calls[0].name, "sounds/click.ogg");
    EXPECT_FLOAT_EQ(calls[0].volume, 0.5f);
}

TEST_F(SoundCuesTest, EachSceneStartsItsMusicOnceAndMusicPlayingIsNotStartedAgain) {
    engine->loadFirstScene();
    step();
    EXPECT_EQ(count(eng::RecordingAudio::Call::Music, "music/menu.ogg"), 1);
    engine->reloadScene();
    step(2);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Music, "music/menu.ogg"), 1) << "a reload is the same screen";
    engine->loadScene("Level");
    step();
    // A different event with the same file: the count stays at 1 because the file is compared, not
    // the event.
    send("again");
    EXPECT_EQ(count(eng::RecordingAudio::Call::Music, "music/level.ogg"), 1);
    EXPECT_EQ(cues->music(), "music/level.ogg");
}

// Follows one loop through a second start, stopped time, its stop event, a new start and a scene
// change, with the running count of plays as evidence.
TEST_F(SoundCuesTest, ALoopRepeatsInGameTimeFromItsStartUntilItsStopOrTheNextScene) {
    engine->loadFirstScene();
    step();
    send("go");
    step(1);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Effect, "sounds/engine.ogg"), 1);
    send("go");  // already running: keeps its rhythm
    // With the step above this makes 120 frames, from 0 s to 119/60 = 1.98 s, so plays fall at 0 s
    // and 1 s and the one at 2 s is not yet due. Had the second "go" restarted the loop, the count
    // would be 3.
    step(119);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Effect, "sounds/engine.ogg"), 2) << "at 0 s and 1 s";
    engine->setTimeScale(0);
    step(180);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Effect, "sounds/engine.ogg"), 2) << "stopped time stops it";
    engine->setTimeScale(1);
    // Sent before the next step, when the play at 2 s is only a frame away, so a late stop would
    // show up as a third play.
    send("halt");
    step(180);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Effect, "sounds/engine.ogg"), 2);
    send("go");
    step();
    engine->loadScene("Level");
    // Three seconds, enough for further plays if the loop had outlived its scene. The third play
    // is the one from the "go" just above.
    step(180);
    EXPECT_EQ(count(eng::RecordingAudio::Call::Effect, "sounds/engine.ogg"), 3) << "a new scene ends it";
}

}  // namespace
