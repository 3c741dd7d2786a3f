#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/speech/Speech.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelinePlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace timeline_test {

// Records the signals that reach it, with the player's time when they came.
class Recorder : public eng::Behaviour {
public:
    std::vector<std::string> marks;
    // Runs parallel to marks: the same index belongs to the same signal. An entry is -1 when no
    // player was set.
    std::vector<double> times;
    eng::Ref<eng::TimelinePlayer> player;
    std::shared_ptr<const eng::Timeline> next;  // what Replace plays
    int total = 0;

    void Mark(std::string what) {
        marks.push_back(std::move(what));
        times.push_back(player ? player->time() : -1);
    }
    void Add(int n) { total += n; }
    // Called from a signal, this re-enters the player while it is still firing the signals of the
    // old timeline.
    void Replace() {
        if (player) player->play(next);
    }
    // Operations are found by these strings, which the JSON repeats, and the parameter of each
    // method decides which argument binding accepts.
    static void describe(eng::ClassInfo& c) {
        c.name = "Recorder";
        c.operations.add("Mark", &Recorder::Mark);
        c.operations.add("Add", &Recorder::Add);
        c.operations.add("Replace", &Recorder::Replace);
    }
};

struct FakeSpeech : eng::Speech {
    std::vector<std::pair<std::string, std::string>> spoken;  // voice, text
    // The prefix lets a test see that a name went through findVoice() before it reached speak().
    std::string findVoice(const std::string& name) override { return "voice:" + name; }
    void speak(const std::string& voice, const std::string& text) override { spoken.emplace_back(voice, text); }
    bool speaking() const override { return false; }
};

// Keeps only the effects; the rest does nothing or returns a fixed value.
struct FakeAudio : eng::Audio {
    std::vector<std::pair<std::string, float>> effects;
    void playEffect(const std::string& file, float volume) override { effects.emplace_back(file, volume); }
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void playSpeech(const std::string&, std::vector<int16_t>, int) override {}
    void appendSpeech(const std::string&, std::vector<int16_t>, int) override {}
    bool speechPlaying() const override { return false; }
    void setVolume(eng::AudioGroup, float) override {}
    float volume(eng::AudioGroup) const override { return 1; }
    void setMasterVolume(float) override {}
    float masterVolume() const override { return 1; }
};

// A small scene: a player, a recorder and whatever the test adds; frames of 1/60 s.
struct Scene {
    // Owns the objects that the raw pointers below refer to, so they are valid only as long as the
    // scene is.
    eng::Engine engine;
    eng::Object* director;
    eng::TimelinePlayer* player;
    Recorder* recorder;

    Scene() {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        // Drops lines left by an earlier test, so that counts of errors start from zero.
        eng::Trace::get().clearCaptured();
        director = engine.createObject("Director");
        player = director->addComponent<eng::TimelinePlayer>();
        recorder = engine.createObject("Recorder")->addComponent<Recorder>();
        recorder->player = player;
        engine.step(1.0 / 60);
    }
    ~Scene() { eng::Trace::get().captureInMemory(false); }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A failed bind therefore returns null to the caller.
    std::shared_ptr<const eng::Timeline> bind(const std::string& json, const eng::TimelineBindings& b = {}) {
        auto asset = eng::TimelineAsset::parse(json, "test.json");
        EXPECT_TRUE(asset) << json;
        auto t = eng::Timeline::tryBind(asset, engine, b);
        EXPECT_TRUE(t) << lastError();
        return t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
    }
    // Gives the newest log line of any level, unlike errors(), which filters by level.
    std::string lastError() const {
        auto logs = eng::Trace::get().capturedOfType("log");
        return logs.empty() ? std::string() : logs.back().value("text", std::string());
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& e : eng::Trace::get().capturedOfType("log"))
            if (e.value("level", std::string()) == "error") out.push_back(e.value("text", std::string()));
        return out;
    }
};

}  // namespace timeline_test
