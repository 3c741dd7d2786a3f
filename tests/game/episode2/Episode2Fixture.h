/*
 * Builds a small headless scene that tests can steer frame by frame and look into afterwards. The
 * scene mutes the log and captures the trace in memory as it is built, so errors() can later pick
 * out what the engine logged as an error, and its destructor ends the capture. Text from
 * signalAt() goes through bind() to become a timeline tied to this engine, whose signal calls Note
 * on the probe, and the probe keeps the calls in order. The trace is one object reached through
 * get(), so two scenes alive at once would share its records.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/speech/Speech.h"
#include "engine/timeline/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/episode2/Actions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ep2_test {

// Writes down the events and signals that reach it.
class Probe : public eng::Behaviour {
public:
    std::vector<std::string> calls;
    void Note(std::string what) { calls.push_back(std::move(what)); }
    void Start() { calls.push_back("start"); }
    void End() { calls.push_back("end"); }
    // Timeline signals name an operation by these strings: signalAt() writes "Note", so renaming
    // an entry here breaks the JSON it builds.
    static void describe(eng::ClassInfo& c) {
        c.name = "Probe";
        c.operations.add("Note", &Probe::Note);
        c.operations.add("Start", &Probe::Start);
        c.operations.add("End", &Probe::End);
    }
};

struct FakeSpeech : eng::Speech {
    std::vector<std::pair<std::string, std::string>> spoken;  // voice, text
    // The name stays readable in the result, so a test can tell from `spoken` which voice was
    // looked up: "Ann" gives "voice:Ann".
    std::string findVoice(const std::string& name) override { return "voice:" + name; }
    void speak(const std::string& voice, const std::string& text) override { spoken.emplace_back(voice, text); }
    bool speaking() const override { return false; }
};

// A headless scene with a UI system, a probe and builders; frames of 1/60 s.
struct Scene {
    eng::Engine engine;
    // Built from `engine`, so it must stay declared after it: members are constructed in
    // declaration order and destroyed in reverse.
    eng::UiSystem ui{engine};
    eng::Object* canvas;
    Probe* probe;

    Scene() {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        // Drops what an earlier scene left behind, so errors() reports this scene alone.
        eng::Trace::get().clearCaptured();
        // clickMiddle() presses at 960, 540, half of this size; change the two together.
        ui.setScreenSize({1920, 1080});
        canvas = engine.createObject("Canvas");
        canvas->addComponent<eng::Canvas>();
        probe = engine.createObject("Probe")->addComponent<Probe>();
    }
    ~Scene() { eng::Trace::get().captureInMemory(false); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
    }
    // A button filling the middle of the screen.
    eng::Button* button(const std::string& name) {
        // Buttons made here share one place, so two of them overlap under clickMiddle().
        eng::Object* o = engine.createObject(name, canvas);
        o->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {400, 200});
        o->addComponent<eng::Image>();
        return o->addComponent<eng::Button>();
    }
    // Presses and releases the mouse over the middle of the screen: two frames.
    void clickMiddle() {
        engine.input().setMousePosition({960, 540});
        engine.input().setMouseButton(0, true);
        // The press needs a frame of its own; released before a step, the button would never be
        // seen down.
        frames(1);
        engine.input().setMouseButton(0, false);
        frames(1);
    }
    // A character of the six pose parts with a speaking character's controller.
    eng::Animator* character(const std::string& name) {
        eng::Object* root = engine.createObject(name);
        for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}) engine.createObject(part, root);
        auto* anim = root->addComponent<eng::Animator>();
        anim->setController(actorController(name));
        return anim;
    }
    // A failed bind is recorded without ending the test and the empty pointer is still returned,
    // so check it before use.
    std::shared_ptr<const eng::Timeline> bind(const std::string& json, const eng::TimelineBindings& b = {}) {
        auto t = eng::Timeline::tryBind(eng::TimelineAsset::parse(json, "test.json"), engine, b);
        EXPECT_TRUE(t) << json;
        return t;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : eng::Trace::get().capturedOfType("log"))
            if (e.value("level", std::string()) == "error") out.push_back(e.value("text", std::string()));
        return out;
    }
};

// The note goes in unescaped, so it must already be valid inside a JSON string. std::to_string
// writes six decimals: a time of 0.5 becomes 0.500000.
inline std::string signalAt(double duration, double t, const std::string& note) {
    return R"({"duration": )" + std::to_string(duration) + R"(, "tracks": [{"type": "signals", "signals": [{"time": )" +
           std::to_string(t) + R"(, "object": "Probe", "operation": "Note", "argument": ")" + note + R"("}]}]})";
}

}  // namespace ep2_test
