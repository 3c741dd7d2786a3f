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
ScreenLogger* live = nullptr;
}  // namespace

ScreenLogger& ScreenLogger::current() { return live ? *live : skipping; }

void ScreenLogger::claim(ScreenLogger* logger) { live = logger; }

void ScreenLogger::release(const ScreenLogger* logger) {
    if (live == logger) live = nullptr;
}
