#pragma once
#include "game/analytics/AnalyticsLogger.h"
#include "game/core/ScreenLogger.h"

// The game's own analytics logger, which every screen logs through. Its fields come from the
// platform and the ad and store settings when it starts, not from the scene. The one that holds
// `instance` is also the game's ScreenLogger.
class GoogleAnalytics : public AnalyticsLoggerOf<GoogleAnalytics>, public ScreenLogger {
public:
    ~GoogleAnalytics() override { ScreenLogger::release(this); }
    static void describe(eng::ClassInfo& c);

    void LogScreen(std::string title) override { AnalyticsLogger::LogScreen(std::move(title)); }
    void LogEvent(std::string titleCat, std::string titleAction) override {
        AnalyticsLogger::LogEvent(std::move(titleCat), std::move(titleAction));
    }
    void onCreated() override;
    void onDestroyed() override;

protected:
    // The tracking id follows the store flag as it reads at this moment, for the rest of the run.
    void fillOwnFields() override;
};
