/*
 * Routes analytics hits through a table of unowned pointers indexed by Tracker, where the latest
 * claim on a slot wins. A hit for an empty slot goes to a shared object that logs and drops it, so
 * callers need no null check.
 */
#include "game/core/ScreenLogger.h"

#include "engine/core/Log.h"

namespace {
class Skipping : public ScreenLogger {
    static void skipped(const std::string& hit) {
        eng::Log::warning("GoogleAnalytics: no logger of this class exists yet; the " + hit +
                          " hit is skipped. Put one in the first scene");
    }

public:
    void LogScreen(std::string title) override { skipped("screen \"" + title + "\""); }
    void LogEvent(std::string titleCat, std::string titleAction) override {
        skipped("event \"" + titleCat + "\" / \"" + titleAction + "\"");
    }
};

Skipping skipping;
// One slot per Tracker value; a new enumerator needs a longer array.
ScreenLogger* live[3] = {};
}  // namespace

ScreenLogger& ScreenLogger::current(Tracker tracker) {
    ScreenLogger* l = live[int(tracker)];
    return l ? *l : skipping;
}

void ScreenLogger::claim(ScreenLogger* logger, Tracker tracker) { live[int(tracker)] = logger; }

void ScreenLogger::release(const ScreenLogger* logger) {
    for (ScreenLogger*& l : live)
        if (l == logger) l = nullptr;
}
