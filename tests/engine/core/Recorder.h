/*
 * Turns a behaviour's callbacks into journal lines, so that tests can check their order and number
 * by comparing a vector of strings. Behaviours that share a journal show how their calls
 * interleave, and stepFrames drives the engine through frames of a sixtieth of a second.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

// A behaviour that writes every callback it gets into a shared journal, as "name:callback".
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
};

class Recorder : public eng::Behaviour {
public:
    Recorder(Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {}
    void onCreated() override { journal.add(tag + ":created"); }
    void onEnabled() override { journal.add(tag + ":enabled"); }
    void onStarted() override { journal.add(tag + ":started"); }
    void onUpdate() override {
        if (logUpdates) journal.add(tag + ":update");
    }
    void onLateUpdate() override {
        if (logUpdates) journal.add(tag + ":late");
    }
    void onDisabled() override { journal.add(tag + ":disabled"); }
    void onDestroyed() override { journal.add(tag + ":destroyed"); }

    void ping() { journal.add(tag + ":ping"); }
    void pingInt(int v) { journal.add(tag + ":ping " + std::to_string(v)); }
    // Registering the two methods lets a test reach them by name, as invokeRepeating does with
    // ping.
    static void describe(eng::ClassInfo& c) {
        c.name = "Recorder";
        c.operations.add("ping", &Recorder::ping);
        c.operations.add("pingInt", &Recorder::pingInt);
    }

    Journal& journal;
    std::string tag;
    // Off by default, so that stepping many frames does not bury the other lines.
    bool logUpdates = false;
};

inline void stepFrames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.step(1.0 / 60);
}
