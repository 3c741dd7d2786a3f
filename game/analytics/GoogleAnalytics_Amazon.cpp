#include "game/analytics/GoogleAnalytics_Amazon.h"

void GoogleAnalytics_Amazon::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics_Amazon";
    c.operations.add("LogScreen", &GoogleAnalytics_Amazon::LogScreen);
}

void GoogleAnalytics_Amazon::onUpdate() { usePlaceholderInFirstScene([](int flag) { return flag == 0; }); }
