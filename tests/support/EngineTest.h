#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Operations.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The fixture every engine-level test of the game starts from: an engine on test services (the
// trace keeps every event), frames stepped at the fixed 1/60 s, buttons pressed by operation name
// through the UI's hit test, and readers of the captured trace. Each test gets a fresh engine, and
// with it empty class-wide instances: nothing to reset by hand.
class EngineTest : public ::testing::Test {
protected:
    // A fixture's own SetUp and TearDown call these first and last. SetUp makes new services and
    // an engine on them.
    void SetUp() override {
        eng::Log::setQuiet(true);
        ui.reset();
        engine.reset();
        doubles.reset();
        doubles.emplace(true, servicesAudio);
        newEngine();
    }
    void TearDown() override {
        ui.reset();
        engine.reset();
        doubles.reset();
    }

    // A new run on the same services (store, settings, HTTP and trace carry over, as they do
    // across engines in one process): the class-wide instances start empty again.
    eng::Engine& newEngine() { return newEngine(doubles->services); }
    // The same on other services (a real HTTP client, say); they must outlive the engine.
    eng::Engine& newEngine(eng::Services& services) {
        ui.reset();
        engine.reset();
        engine.emplace(services);
        return *engine;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(1.0 / 60);
    }
    // Runs whole frames of 1/60 s for about `seconds` of real time.
    void run(double seconds) { step(static_cast<int>(std::lround(seconds * 60))); }
    // Loads a scene and runs the frame that builds and starts it.
    void open(const std::string& scene) {
        engine->loadScene(scene);
        step();
    }
    // Steps until `scene` is active; the number of frames it took, or -1 within `limit` frames.
    int stepUntilScene(const std::string& scene, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (engine->activeScene() == scene) return i;
        }
        return -1;
    }

    // Presses the visible button bound to `operation` as a pointer would, and runs the frame that
    // delivers it. The UI system is made on the first press, with the canvases enabled by then.
    bool press(const std::string& operation, const eng::OpArg& arg = {}) {
        if (!ui) ui.emplace(*engine);
        step();  // lays the canvases out, so the hit test sees where the buttons are
        bool taken = ui->pressBound(operation, arg);
        step();
        return taken;
    }

    eng::Trace& trace() const { return doubles->trace; }
    eng::MemoryPrefStore& store() const { return doubles->store; }
    eng::Settings& settings() const { return doubles->settings; }
    eng::FakeHttpService& http() const { return doubles->http; }
    eng::FakeUrlOpener& urls() const { return doubles->urls; }
    eng::Device& device() const { return doubles->device; }

    std::vector<nlohmann::json> events(std::string_view type) const { return doubles->trace.capturedOfType(type); }
    std::vector<std::string> logLines(const std::string& level) const {
        std::vector<std::string> out;
        for (const auto& e : events("log"))
            if (e["level"] == level) out.push_back(e["text"]);
        return out;
    }
    std::vector<std::string> sceneLoads() const {
        std::vector<std::string> out;
        for (const auto& e : events("scene_loaded")) out.push_back(e["name"]);
        return out;
    }
    // The ad requests made so far, by operation, as a RecordingAdFacade saw them.
    std::vector<std::string> adRequests() const {
        std::vector<std::string> out;
        for (const auto& e : events("ad_request")) out.push_back(e["op"]);
        return out;
    }

    eng::Audio* servicesAudio = nullptr;          // set before SetUp: the sound of the test's services
    mutable std::optional<TestServices> doubles;  // mutable: const readers of a test see its services
    std::optional<eng::Engine> engine;
    std::optional<eng::UiSystem> ui;
};

}  // namespace testsupport
