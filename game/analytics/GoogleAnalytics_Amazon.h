#pragma once
#include "game/analytics/AnalyticsLogger.h"

// The Amazon build's logger, for the more-apps page. Its fields are set in the scene.
class GoogleAnalytics_Amazon : public AnalyticsLoggerOf<GoogleAnalytics_Amazon> {
public:
    static void describe(eng::ClassInfo& c);
    // In the first scene, switches to the placeholder id on the Google Play build (an absent flag reads 0).
    void onUpdate() override;
};
