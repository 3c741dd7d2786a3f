/*
 * Declares the settings the loggers depend on and builds the three logger objects, filling the
 * store variants' fields from AddIds and the device constants.
 */
#include "game/analytics/AnalyticsSetup.h"

#include "engine/platform/Device.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/analytics/GoogleAnalytics_Amazon.h"
#include "game/analytics/GoogleAnalytics_Android.h"
#include "game/core/AddIds.h"

namespace {

template <class Logger>
void addStoreLogger(eng::Engine& engine, const std::string& name, const std::string& propertyID) {
    auto* logger = engine.createObject(name)->addComponent<Logger>();
    logger->propertyID = propertyID;
    logger->bundleID = std::string(eng::Device::applicationId);
    logger->appName = AddIds::AppName();
    logger->appVersion = std::string(eng::Device::applicationVersion);
}

}  // namespace

void declareAnalyticsSettings(eng::Settings& settings) {
    // A logger that finds this key undeclared at its start logs an error and sends no hits, even
    // though a default exists.
    settings.declareString(std::string(AnalyticsLogger::endpointKey), std::string(AnalyticsLogger::defaultEndpoint));
    AddIds::declareSettings(settings);
}

void addAnalyticsObjects(eng::Engine& engine) {
    // Created callbacks wait for the scope: a copy that removes itself does so after its fields are set.
    eng::Engine::BuildScope scope(engine);
    // No fields are set here because GoogleAnalytics::fillOwnFields assigns all four when the
    // logger starts and would overwrite them.
    engine.createObject("GoogleAnalytics")->addComponent<GoogleAnalytics>();
    addStoreLogger<GoogleAnalytics_Android>(engine, "GoogleAnalytics_Android", AddIds::propertyID());
    addStoreLogger<GoogleAnalytics_Amazon>(engine, "GoogleAnalytics_Amazon", AddIds::AmazonPropertyID());
}
