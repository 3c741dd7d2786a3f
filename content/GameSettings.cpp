#include "content/GameSettings.h"

#include "game/ads/AdSettings.h"
#include "game/analytics/AnalyticsSetup.h"

void declareGameSettings(eng::Settings& settings) {
    declareAdSettings(settings);
    declareAnalyticsSettings(settings);
}
