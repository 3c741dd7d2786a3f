/*
 * Registers LogScreen as an operation and asks for the placeholder id whatever the flag reads.
 */
#include "game/analytics/GoogleAnalytics_iOS.h"

void GoogleAnalytics_iOS::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics_iOS";
    c.operations.add("LogScreen", &GoogleAnalytics_iOS::LogScreen);
}

void GoogleAnalytics_iOS::onUpdate() {
    usePlaceholderInFirstScene([](int) { return true; });
}
