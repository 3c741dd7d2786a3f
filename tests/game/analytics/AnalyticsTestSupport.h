#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/Settings.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/core/AddIds.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace analytics_test {

inline constexpr std::string_view deviceId = testsupport::testDeviceId;

// Every test: a fake HTTP service, an empty progress store, a device with a known id and a
// 1080x1920 screen, settings at their defaults; the trace keeps the log lines. A test makes its
// engines with newEngine(), after any settings of its own.
class AnalyticsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        declareAnalyticsSettings(settings());
        useSettings("{}");
        device().setScreenSize(1080, 1920);
    }

    void TearDown() override {
        // The ids are class-wide: the next test starts from the defaults again.
        eng::Settings defaults;
        AddIds::load(defaults);
        EngineTest::TearDown();
    }

    void useSettings(const std::string& json) {
        settings().loadString(json, "test settings");
        AddIds::load(settings());
    }

    // "Splash" is the build's first scene, "Main Menu" the second; each runs its builder.
    static void addScenes(
        eng::Engine& engine, std::function<void(eng::Engine&)> splash,
        std::function<void(eng::Engine&)> menu = [](eng::Engine&) {}) {
        engine.scenes().add("Splash", 0, std::move(splash));
        engine.scenes().add("Main Menu", 1, std::move(menu));
    }

    static void step(eng::Engine& engine, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(1.0 / 60);
    }

    // The value of one key of a hit URL's query, as sent.
    static std::string param(const std::string& url, const std::string& key) {
        std::string query = url.substr(url.find('?') + 1);
        size_t at = 0;
        while (at <= query.size()) {
            size_t end = query.find('&', at);
            if (end == std::string::npos) end = query.size();
            std::string pair = query.substr(at, end - at);
            if (pair.starts_with(key + "=")) return pair.substr(key.size() + 1);
            at = end + 1;
        }
        return "<absent>";
    }

    const std::vector<std::string>& urls() { return http().requestedUrls(); }
};

// A logger on its own object, with scene-set fields for the store variants.
template <class Logger>
Logger* addLogger(eng::Engine& engine, const std::string& name, const std::string& propertyID = "UA-111111111-11") {
    Logger* logger = engine.createObject(name)->addComponent<Logger>();
    logger->propertyID = propertyID;
    logger->bundleID = "com.quorvel.familyday";
    logger->appName = "Family Day";
    logger->appVersion = "1.0.7";
    return logger;
}

}  // namespace analytics_test
