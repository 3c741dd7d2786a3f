/*
 * Registers the live Amazon logger under its own tracker and can switch it to the placeholder id.
 */
#include "game/analytics/GoogleAnalytics_Amazon.h"

void GoogleAnalytics_Amazon::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics_Amazon";
    c.operations.add("LogScreen", &GoogleAnalytics_Amazon::LogScreen);
}

void GoogleAnalytics_Amazon::onUpdate() {
    // Tested on each update, but it acts only in scene index 0 while the flag is 0.
    usePlaceholderInFirstScene([](int flag) { return flag == 0; });
}

void GoogleAnalytics_Amazon::onCreated() {
    AnalyticsLoggerOf::onCreated();
    if (instance.get() == this) ScreenLogger::claim(this, Tracker::Amazon);
}

void GoogleAnalytics_Amazon::onDestroyed() {
    ScreenLogger::release(this);
    AnalyticsLoggerOf::onDestroyed();
}
