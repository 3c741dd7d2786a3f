/*
 * Measures what playing cutscenes costs per frame and how long binding one takes. cutscene(n)
 * generates a JSON text, which is parsed into an asset and bound to objects that Scene has created
 * under the same name prefix. One TimelinePlayer per cutscene then plays it as the engine steps in
 * frames of 1/60 s. The same scene with its players stopped gives the baseline to compare with.
 */
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The cutscenes' signals call this. They name the operation as text, so the "Hit" registered in
// describe must match the JSON; eight signals pass 1 each, which makes 8 hits for one full
// play-through.
class Counter : public eng::Behaviour {
public:
    int hits = 0;
    void Hit(int n) { hits += n; }
    static void describe(eng::ClassInfo& c) {
        c.name = "Counter";
        c.operations.add("Hit", &Counter::Hit);
    }
};

// A cutscene of the size the game's have: the camera, a fade, four walking set-pieces, four
// parameters, three switched props, eight signals and two lines, over 12 seconds.
std::string cutscene(int n) {
    // The objects a cutscene names, apart from the shared Counter, start with this prefix, so
    // cutscene 3 moves c3_actor0 and not c4_actor0. Scene builds the same prefix and has to stay
    // in step with it.
    std::string s = "c" + std::to_string(n) + "_";
    auto key = [](double t, double x, double yaw) {
        return R"({"time": )" + std::to_string(t) + R"(, "position": [)" + std::to_string(x) +
               R"(, 0, 1], "rotation": [0, )" + std::to_string(yaw) + R"(, 0]})";
    };
    // The text is joined by hand: each track before the last ends with its own comma, and the
    // signals track closes the list without one, so a new track belongs before it.
    std::string json = R"({"duration": 12, "tracks": [)";
    json += R"({"type": "camera", "interpolation": "smooth", "keys": [
        {"time": 0, "position": [0, 3, -6], "rotation": [15, 0, 0], "fieldOfView": 55},
        {"time": 5, "position": [3, 2, 0], "rotation": [10, -60, 0], "fieldOfView": 45},
        {"time": 12, "position": [3, 2, 2], "rotation": [10, -90, 0], "fieldOfView": 45}]},)";
    json +=
        R"({"type": "fade", "keys": [{"time": 0, "alpha": 1}, {"time": 1, "alpha": 0}, {"time": 11, "alpha": 0}, {"time": 12, "alpha": 1}]},)";
    for (int i = 0; i < 4; ++i) {
        json += R"({"type": "transform", "object": ")" + s + "actor" + std::to_string(i) + R"(", "interpolation": ")" +
                (i % 2 ? "smooth" : "linear") + R"(", "keys": [)" + key(0, 0, 0) + "," + key(3, 2, 30) + "," +
                key(6, 4, 60) + "," + key(9, 6, 90) + "," + key(12, 8, 120) + "]},";
    }
    const std::string actor = s + "actor0";
    json +=
        R"({"type": "animator", "object": ")" + actor +
        R"(", "parameter": "Walk", "kind": "bool", "keys": [{"time": 0, "value": true}, {"time": 9, "value": false}]},)";
    json +=
        R"({"type": "animator", "object": ")" + actor +
        R"(", "parameter": "ActionType", "kind": "int", "keys": [{"time": 0, "value": 1}, {"time": 6, "value": 4}]},)";
    json +=
        R"({"type": "animator", "object": ")" + actor +
        R"(", "parameter": "Speed", "kind": "float", "keys": [{"time": 0, "value": 0}, {"time": 12, "value": 2}]},)";
    json += R"({"type": "animator", "object": ")" + actor +
            R"(", "parameter": "Wave", "kind": "trigger", "keys": [{"time": 2}, {"time": 8}]},)";
    for (int i = 0; i < 3; ++i)
        json += R"({"type": "activation", "object": ")" + s + "prop" + std::to_string(i) +
                R"(", "intervals": [[1, 4], [6, 12]]},)";
    json +=
        R"({"type": "audio", "cues": [{"time": 1.5, "say": "Hello", "voice": "Zira"}, {"time": 7, "sound": "sounds/door.ogg"}]},)";
    json += R"({"type": "signals", "signals": [)";
    for (int i = 0; i < 8; ++i)
        json += std::string(i ? "," : "") + R"({"time": )" + std::to_string(i * 1.5) +
                R"(, "object": "Counter", "operation": "Hit", "argument": 1})";
    json += "]}]}";
    return json;
}

// players[i] plays timelines[i], so the two lists grow together, one entry per cutscene. The
// timelines are kept because frame() plays them again.
struct Scene {
    testsupport::TestEngine engine;
    std::vector<eng::TimelinePlayer*> players;
    std::vector<std::shared_ptr<const eng::Timeline>> timelines;

    explicit Scene(int count) {
        eng::Log::setQuiet(true);
        engine.createObject("Counter")->addComponent<Counter>();
        for (int n = 0; n < count; ++n) {
            std::string s = "c" + std::to_string(n) + "_";
            auto* cam = engine.createObject(s + "camera")->addComponent<eng::Camera>();
            cam->setEnabled(false);
            auto* fade = engine.createObject(s + "fade")->addComponent<eng::CanvasGroup>();
            for (int i = 0; i < 4; ++i) engine.createObject(s + "actor" + std::to_string(i));
            engine.find(s + "actor0")->addComponent<eng::Animator>();
            for (int i = 0; i < 3; ++i) engine.createObject(s + "prop" + std::to_string(i));
            // This cutscene's camera, fade, actors and props exist by now, as binding has to find
            // them; the director, which the JSON does not name, can come after.
            timelines.push_back(eng::Timeline::tryBind(eng::TimelineAsset::parse(cutscene(n), "bench.json"), engine,
                                                       {cam, fade, nullptr, nullptr}));
            players.push_back(engine.createObject(s + "director")->addComponent<eng::TimelinePlayer>());
        }
        // Player i starts i * 0.4 s in, so 25 players stand between 0 and 9.6 s, short of the 12 s
        // end, and do not reach the same keys in the same frame.
        for (size_t i = 0; i < players.size(); ++i) {
            players[i]->play(timelines[i]);
            players[i]->setTime(static_cast<double>(i) * 0.4);  // spread over the cutscene
        }
        engine.step(1.0 / 60);
    }
    // A player that has run out is started again before the step, so a long run keeps its full
    // load instead of measuring fewer and fewer cutscenes.
    void frame() {
        for (size_t i = 0; i < players.size(); ++i)
            if (!players[i]->isPlaying()) players[i]->play(timelines[i]);
        engine.step(1.0 / 60);
    }
};

// One frame of a scene with 25 cutscenes playing at once.
void BM_FrameWith25Cutscenes(benchmark::State& state) {
    Scene s(25);
    for (auto _ : state) s.frame();
}
BENCHMARK(BM_FrameWith25Cutscenes);

// The same scene with every player stopped: the frame without timeline evaluation.
void BM_FrameWith25StoppedPlayers(benchmark::State& state) {
    Scene s(25);
    for (eng::TimelinePlayer* p : s.players) p->stop();
    // Steps the engine directly, because frame() would start the stopped players again.
    for (auto _ : state) s.engine.step(1.0 / 60);
}
BENCHMARK(BM_FrameWith25StoppedPlayers);

// Binding one cutscene to its scene (done once per cutscene when a scene is built).
void BM_BindOneCutscene(benchmark::State& state) {
    Scene s(1);
    // Parsing and the lookups of camera and fade stay outside the loop, so only the binding is
    // timed. Scene(1) has made the c0_ objects that cutscene(0) names.
    auto asset = eng::TimelineAsset::parse(cutscene(0), "bench.json");
    eng::TimelineBindings b{s.engine.find("c0_camera")->getComponent<eng::Camera>(),
                            s.engine.find("c0_fade")->getComponent<eng::CanvasGroup>(), nullptr, nullptr};
    for (auto _ : state) benchmark::DoNotOptimize(eng::Timeline::bind(asset, s.engine, b));
}
BENCHMARK(BM_BindOneCutscene);

}  // namespace
