#include "game/core/ScreenLogger.h"

#include "engine/core/Instance.h"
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
// The claims live in the running engine, so they go with it; with no engine there is none.
eng::Instance<ScreenLogger*> live[3];
}  // namespace

ScreenLogger& ScreenLogger::current(Tracker tracker) {
    ScreenLogger* l = live[int(tracker)];
    return l ? *l : skipping;
}

void ScreenLogger::claim(ScreenLogger* logger, Tracker tracker) { live[int(tracker)] = logger; }

void ScreenLogger::release(const ScreenLogger* logger) {
    for (auto& l : live)
        if (l == logger) l = nullptr;
}
