#pragma once
#include "game/analytics/AnalyticsLogger.h"
#include "game/core/ScreenLogger.h"

// The Amazon build's logger, for the more-apps page. Its fields are set in the scene.
class GoogleAnalytics_Amazon : public AnalyticsLoggerOf<GoogleAnalytics_Amazon>, public ScreenLogger {
public:
    ~GoogleAnalytics_Amazon() override { ScreenLogger::release(this); }
    static void describe(eng::ClassInfo& c);
    void LogScreen(std::string title) override { AnalyticsLogger::LogScreen(std::move(title)); }
    void LogEvent(std::string titleCat, std::string titleAction) override {
        AnalyticsLogger::LogEvent(std::move(titleCat), std::move(titleAction));
    }
    void onCreated() override;
    void onDestroyed() override;
    // In the first scene, switches to the placeholder id on the Google Play build (an absent flag reads 0).
    void onUpdate() override;
};
