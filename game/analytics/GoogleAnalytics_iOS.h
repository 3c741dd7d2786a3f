#pragma once
#include "game/analytics/AnalyticsLogger.h"

// A logger for an iOS build; no screen logs through it. Its fields are set in the scene.
class GoogleAnalytics_iOS : public AnalyticsLoggerOf<GoogleAnalytics_iOS> {
public:
    static void describe(eng::ClassInfo& c);
    // In the first scene, switches to the placeholder id always: this game has no iOS build.
    void onUpdate() override;
};
