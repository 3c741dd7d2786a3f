#pragma once
#include "game/analytics/AnalyticsLogger.h"

// The Google Play build's logger, for the more-apps page. Its fields are set in the scene.
class GoogleAnalytics_Android : public AnalyticsLoggerOf<GoogleAnalytics_Android> {
public:
    static void describe(eng::ClassInfo& c);
    // In the first scene, switches to the placeholder id on the Amazon build.
    void onUpdate() override;
};
