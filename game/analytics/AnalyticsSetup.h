#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"

// Declares the settings the loggers read: `analyticsEndpoint` (scheme://host[:port], by default the
// public collection endpoint) and `AddIds` (field overrides). Call before the settings file loads.
void declareAnalyticsSettings(eng::Settings& settings);

// The splash's loggers, one object each, kept across loads: "GoogleAnalytics" (every screen logs
// through it), "GoogleAnalytics_Android" and "GoogleAnalytics_Amazon" (the more-apps page). The
// variants carry the game's own fields; the one that does not match the build's store turns to the
// placeholder id while the splash runs. Add them after the ad start-up, which writes the store flag.
void addAnalyticsObjects(eng::Engine& engine);
