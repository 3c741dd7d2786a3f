/*
 * Passes one settings object through the ad, analytics, more-apps and popup modules, each of which
 * declares its own entries.
 */
#include "content/GameSettings.h"

#include "game/ads/AdSettings.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/moreapps/MoreAppsSettings.h"
#include "game/popups/PopupView.h"

void declareGameSettings(eng::Settings& settings) {
    declareAdSettings(settings);
    declareAnalyticsSettings(settings);
    declareMoreAppsSettings(settings);
    declarePopupSettings(settings);
}
