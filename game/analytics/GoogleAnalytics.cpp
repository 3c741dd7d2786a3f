/*
 * Ties the class's single live logger to the ScreenLogger role and fills its tracking fields at
 * start.
 */
#include "game/analytics/GoogleAnalytics.h"

#include "engine/platform/Device.h"
#include "game/core/AddIds.h"

void GoogleAnalytics::describe(eng::ClassInfo& c) {
    c.name = "GoogleAnalytics";
    c.operations.add("LogScreen", &GoogleAnalytics::LogScreen);
}

void GoogleAnalytics::onCreated() {
    AnalyticsLoggerOf::onCreated();
    // For a duplicate the base call has already destroyed its object, so only the logger that
    // holds the instance may claim the role.
    if (instance.get() == this) ScreenLogger::claim(this);
}

void GoogleAnalytics::onDestroyed() {
    ScreenLogger::release(this);
    AnalyticsLoggerOf::onDestroyed();
}

void GoogleAnalytics::fillOwnFields() {
    bundleID = "1";
    appName = "1";
    propertyID = storeFlag() == 1 ? AddIds::AmazonPropertyID() : AddIds::propertyID();
    appVersion = std::string(eng::Device::applicationVersion);
}
