/*
 * Offers LogScreen to the scene as an operation, and holds the Google Play tracker from creation
 * to destruction.
 */
#include "game/analytics/GoogleAnalytics_Android.h"

void GoogleAnalytics_Android::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics_Android";
    c.operations.add("LogScreen", &GoogleAnalytics_Android::LogScreen);
}

void GoogleAnalytics_Android::onUpdate() {
    usePlaceholderInFirstScene([](int flag) { return flag == 1; });
}

void GoogleAnalytics_Android::onCreated() {
    AnalyticsLoggerOf::onCreated();
    // A logger that is not the class-wide instance after the base call claims nothing.
    if (instance.get() == this) ScreenLogger::claim(this, Tracker::GooglePlay);
}

void GoogleAnalytics_Android::onDestroyed() {
    ScreenLogger::release(this);
    AnalyticsLoggerOf::onDestroyed();
}
