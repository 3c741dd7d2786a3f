#pragma once
#include "game/analytics/AnalyticsLogger.h"

// The game's own analytics logger, which every screen logs through. Its fields come from the
// platform and the ad and store settings when it starts, not from the scene.
class GoogleAnalytics : public AnalyticsLoggerOf<GoogleAnalytics> {
public:
    static void describe(eng::ClassInfo& c);

protected:
    // The tracking id follows the store flag as it reads at this moment, for the rest of the run.
    void fillOwnFields() override;
};
