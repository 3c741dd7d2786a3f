#include "game/analytics/GoogleAnalytics_Android.h"

void GoogleAnalytics_Android::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics_Android";
    c.operations.add("LogScreen", &GoogleAnalytics_Android::LogScreen);
}

void GoogleAnalytics_Android::onUpdate() { usePlaceholderInFirstScene([](int flag) { return flag == 1; }); }
