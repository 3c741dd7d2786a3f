/*
 * Checks the two stages at which a cutscene file can be refused. Reading turns JSON into an asset
 * and rejects what is wrong in the text alone; binding resolves that asset against an engine's
 * scene and rejects what the scene lacks. Each stage has a throwing form, read() and bind(), whose
 * DataError carries the file and the path of the fault, and a quiet form, parse(), load() and
 * tryBind(), which logs and returns null. The tables pin exact paths for the throwing forms, and
 * the quiet forms are checked through the captured log.
 */
#include "TimelineFixture.h"

#include "engine/anim/Animator.h"
#include "engine/data/DataReader.h"

using timeline_test::Scene;

namespace {

struct Bad {
    const char* what;
    const char* json;
    const char* path;  // where the error points
};

// Wraps one track in a valid asset, so the fault under test is the only one and its path begins
// with tracks[0]. The duration of 2 matters to the rows: a key at 2.5 lies past it, while an
// interval ending at 2 does not.
std::string track(const std::string& body) { return R"({"duration": 2, "tracks": [)" + body + "]}"; }

// A valid transform key at time 0 without a scale. Placed after a key at time 1 it becomes the
// out-of-order one, and next to a key that has a scale it makes the mismatch.
const std::string key0 = R"({"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]})";

}  // namespace

TEST(TimelineAsset, AMalformedAssetNamesTheFileAndThePathOfTheFault) {
    // Each row holds a description, the JSON and the expected path. The path names the narrowest
    // thing at fault: an interval [1, 0.5] is blamed on its end, [0][1], while [0.5, 2] after [0,
    // 1] is blamed on its start, [1][0]. A misspelt member is reported under its misspelt name, a
    // missing one under the name it should have had, and text that is not JSON has an empty path.
    const std::string cases[][3] = {
        {"not JSON", "{\"duration\": ", ""},
        {"no duration", R"({"tracks": []})", "duration"},
        {"a duration of zero", R"({"duration": 0, "tracks": []})", "duration"},
        {"a misspelt top member", R"({"duration": 1, "tracks": [], "trakcs": []})", "trakcs"},
        {"a track that is not an object", track("3"), "tracks[0]"},
        {"an unknown track type", track(R"({"type": "wobble", "object": "A"})"), "tracks[0].type"},
        {"a transform without keys", track(R"({"type": "transform", "object": "A", "keys": []})"), "tracks[0].keys"},
        {"a key after the duration",
         track(R"({"type": "transform", "object": "A", "keys": [)" + key0 +
               R"(, {"time": 2.5, "position": [0, 0, 0], "rotation": [0, 0, 0]}]})"),
         "tracks[0].keys[1].time"},
        {"keys out of order",
         track(
             R"({"type": "transform", "object": "A", "keys": [{"time": 1, "position": [0, 0, 0], "rotation": [0, 0, 0]}, )" +
             key0 + "]}"),
         "tracks[0].keys[1].time"},
        {"a scale on one key only",
         track(R"({"type": "transform", "object": "A", "keys": [)" + key0 +
               R"(, {"time": 1, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]})"),
         "tracks[0].keys[1]"},
        {"a misspelt key member",
         track(
             R"({"type": "transform", "object": "A", "keys": [{"time": 0, "positon": [0, 0, 0], "rotation": [0, 0, 0]}]})"),
         "tracks[0].keys[0].positon"},
        {"a position of two numbers",
         track(
             R"({"type": "transform", "object": "A", "keys": [{"time": 0, "position": [0, 0], "rotation": [0, 0, 0]}]})"),
         "tracks[0].keys[0].position"},
        {"an unknown interpolation",
         track(R"({"type": "transform", "object": "A", "interpolation": "bouncy", "keys": [)" + key0 + "]}"),
         "tracks[0].interpolation"},
        {"a track with an empty object name", track(R"({"type": "transform", "object": "", "keys": [)" + key0 + "]}"),
         "tracks[0].object"},
        {"an unknown parameter kind",
         track(
             R"({"type": "animator", "object": "A", "parameter": "P", "kind": "double", "keys": [{"time": 0, "value": 1}]})"),
         "tracks[0].kind"},
        {"a bool key with a number",
         track(
             R"({"type": "animator", "object": "A", "parameter": "P", "kind": "bool", "keys": [{"time": 0, "value": 1}]})"),
         "tracks[0].keys[0].value"},
        {"an int key with a fraction",
         track(
             R"({"type": "animator", "object": "A", "parameter": "P", "kind": "int", "keys": [{"time": 0, "value": 1.5}]})"),
         "tracks[0].keys[0].value"},
        {"an interval ending before it starts",
         track(R"({"type": "activation", "object": "A", "intervals": [[1, 0.5]]})"), "tracks[0].intervals[0][1]"},
        {"overlapping intervals", track(R"({"type": "activation", "object": "A", "intervals": [[0, 1], [0.5, 2]]})"),
         "tracks[0].intervals[1][0]"},
        {"an interval of one number", track(R"({"type": "activation", "object": "A", "intervals": [[1]]})"),
         "tracks[0].intervals[0]"},
        {"a fade above 1", track(R"({"type": "fade", "keys": [{"time": 0, "alpha": 2}]})"), "tracks[0].keys[0].alpha"},
        {"a field of view of 0",
         track(
             R"({"type": "camera", "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "fieldOfView": 0}]})"),
         "tracks[0].keys[0].fieldOfView"},
        {"an audio cue with nothing to play", track(R"({"type": "audio", "cues": [{"time": 0}]})"),
         "tracks[0].cues[0]"},
        {"a line without a voice", track(R"({"type": "audio", "cues": [{"time": 0, "say": "Hi"}]})"),
         "tracks[0].cues[0].voice"},
        {"a signal without an operation", track(R"({"type": "signals", "signals": [{"time": 0, "object": "A"}]})"),
         "tracks[0].signals[0].operation"},
        {"a signal with an array argument",
         track(R"({"type": "signals", "signals": [{"time": 0, "object": "A", "operation": "B", "argument": [1]}]})"),
         "tracks[0].signals[0].argument"},
    };
    for (const auto& c : cases) {
        // The rows share the same expectations, so this is what tells which row failed.
        SCOPED_TRACE(c[0]);
        try {
            // Parsing and reading both sit inside the try, since the first row is not even JSON.
            // The second argument of parse() is just the name that errors report; the text comes
            // from the table.
            eng::TimelineAsset::read(eng::DataDocument::parse(c[1], "cutscenes/bad.json"));
            // Reached only when nothing was thrown. It is a non-fatal failure, so the remaining
            // rows still run.
            ADD_FAILURE() << "read without an error";
        } catch (const eng::DataError& e) {
            EXPECT_EQ(e.file(), "cutscenes/bad.json");
            // The whole path is compared, so a change in how paths are written shows up here; the
            // message is printed only on a mismatch.
            EXPECT_EQ(e.path(), c[2]) << e.what();
        }
    }
}

TEST(TimelineAsset, ABadFileIsOneErrorLineAndNoAsset) {
    // The scene is needed for its log capture, which its constructor switches on and empties; it
    // has to exist before the calls below.
    Scene s;
    // An alpha of -1 tests the lower bound of the range; the table above tests the upper one with
    // 2.
    EXPECT_EQ(eng::TimelineAsset::parse(track(R"({"type": "fade", "keys": [{"time": 0, "alpha": -1}]})"), "x.json"),
              nullptr);
    EXPECT_EQ(eng::TimelineAsset::load("/nonexistent/cutscene.json"), nullptr);
    auto errors = s.errors();
    // One line for each of the two calls, in call order. This is an ASSERT because the lines below
    // index into the vector.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("x.json: tracks[0].keys[0].alpha"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("/nonexistent/cutscene.json"), std::string::npos) << errors[1];
}

// The assets here are well formed, so they parse, and the fault appears only when names,
// components and operations are looked up in the scene.
TEST(Timeline, BindingFailsOnWhatTheSceneLacksNamingTheTrack) {
    Scene s;
    // Plain has neither an Animator nor a camera, so it is found by name and still refused by
    // tracks that need one.
    s.engine.createObject("Plain");
    // Set exists without a child called Dad, so the path Set/Dad fails at its second step and not
    // at its first.
    eng::Object* set = s.engine.createObject("Set");
    s.engine.createObject("Mom", set)->addComponent<eng::Animator>();
    struct Case {
        const char* what;
        // A std::string and not a pointer, because track() returns a temporary that a pointer
        // would outlive.
        std::string json;
        const char* path;
    };
    // A camera or fade track that names no object has no member to blame, so its path stops at
    // tracks[0]. The argument rows depend on the signatures in Recorder: Add takes an int, Replace
    // nothing and Mark a string. In the last row the first signal is valid, which shows that the
    // path carries the index of the signal at fault.
    const Case cases[] = {
        {"a missing object", track(R"({"type": "transform", "object": "Ghost", "keys": [)" + key0 + "]}"),
         "tracks[0].object"},
        {"a path that goes nowhere", track(R"({"type": "activation", "object": "Set/Dad", "intervals": [[0, 1]]})"),
         "tracks[0].object"},
        {"an animator track on an object without one",
         track(
             R"({"type": "animator", "object": "Plain", "parameter": "P", "kind": "trigger", "keys": [{"time": 0}]})"),
         "tracks[0].object"},
        {"a camera track with no camera anywhere",
         track(R"({"type": "camera", "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]}]})"),
         "tracks[0]"},
        {"a camera track on an object without a camera",
         track(
             R"({"type": "camera", "object": "Plain", "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]}]})"),
         "tracks[0].object"},
        {"a fade track with no group", track(R"({"type": "fade", "keys": [{"time": 0, "alpha": 1}]})"), "tracks[0]"},
        {"an unknown operation",
         track(R"({"type": "signals", "signals": [{"time": 0, "object": "Recorder", "operation": "Dance"}]})"),
         "tracks[0].signals[0].operation"},
        {"an argument of the wrong type",
         track(
             R"({"type": "signals", "signals": [{"time": 0, "object": "Recorder", "operation": "Add", "argument": "two"}]})"),
         "tracks[0].signals[0].argument"},
        {"an argument where none is taken",
         track(
             R"({"type": "signals", "signals": [{"time": 0, "object": "Recorder", "operation": "Replace", "argument": 1}]})"),
         "tracks[0].signals[0].argument"},
        {"no argument where one is taken",
         track(R"({"type": "signals", "signals": [{"time": 0, "object": "Recorder", "operation": "Mark"}]})"),
         "tracks[0].signals[0].argument"},
        {"the second signal's object missing",
         track(R"({"type": "signals", "signals": [{"time": 0, "object": "Recorder", "operation": "Replace"},
                  {"time": 1, "object": "Nobody", "operation": "Replace"}]})"),
         "tracks[0].signals[1].object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto asset = eng::TimelineAsset::parse(c.json, "cutscenes/scene.json");
        // A row that failed to parse would be testing the wrong stage, so it ends the test.
        ASSERT_TRUE(asset);
        try {
            // No bindings are passed, so the camera and fade rows have nothing to fall back on.
            eng::Timeline::bind(asset, s.engine);
            ADD_FAILURE() << "bound without an error";
        } catch (const eng::DataError& e) {
            // The file name was given to parse(), so the asset has to carry it along for binding
            // errors to report it.
            EXPECT_EQ(e.file(), "cutscenes/scene.json");
            EXPECT_EQ(e.path(), c.path) << e.what();
        }
    }
}

TEST(Timeline, BindingFindsObjectsByNameOrPathActiveOrNot) {
    Scene s;
    eng::Object* set = s.engine.createObject("Set");
    eng::Object* room = s.engine.createObject("Room", set);
    eng::Object* cot = s.engine.createObject("Cot", room);
    // Switched off before the lookups, so that all of them search below an inactive root.
    set->setActive(false);
    EXPECT_EQ(eng::Timeline::findInScene(s.engine, "Cot"), cot);
    EXPECT_EQ(eng::Timeline::findInScene(s.engine, "Set/Room/Cot"), cot);
    // A path may begin at any depth: Room is not a root object.
    EXPECT_EQ(eng::Timeline::findInScene(s.engine, "Room/Cot"), cot);
    // Each step of a path must be a direct child, and Cot is a grandchild of Set.
    EXPECT_EQ(eng::Timeline::findInScene(s.engine, "Set/Cot"), nullptr);
    EXPECT_EQ(eng::Timeline::findInScene(s.engine, "Nothing"), nullptr);
}

TEST(Timeline, TryBindLogsOneLineAndGivesNothing) {
    Scene s;
    auto asset = eng::TimelineAsset::parse(track(R"({"type": "activation", "object": "Ghost", "intervals": [[0, 1]]})"),
                                           "cutscenes/ghost.json");
    EXPECT_EQ(eng::Timeline::tryBind(asset, s.engine), nullptr);
    // A null asset gives null without a line of its own, so the result of a failed parse() or
    // load(), already logged, can be handed straight on. The count of one below covers both calls.
    EXPECT_EQ(eng::Timeline::tryBind(nullptr, s.engine), nullptr);
    auto errors = s.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cutscenes/ghost.json: tracks[0].object"), std::string::npos) << errors[0];
    // Besides the path in the file, the message gives the name that was not found.
    EXPECT_NE(errors[0].find("Ghost"), std::string::npos);
}
