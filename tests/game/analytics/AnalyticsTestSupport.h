#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/core/AddIds.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsSetup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace analytics_test {

inline constexpr const char* deviceId = "6f1c2b3a-9d4e-4f5a-8b6c-7d8e9f0a1b2c";

// Every test: a fake HTTP service, an empty progress store, a device with a known id and a
// 1080x1920 screen, settings at their defaults; the trace keeps the log lines.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        eng::Trace::get().clearCaptured();
        eng::Http::set(&http);
        eng::Prefs::set(std::make_unique<eng::MemoryPrefStore>());
        declareAnalyticsSettings();
        useSettings("{}");

        std::string pattern = (std::filesystem::temp_directory_path() / "familyday-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(folder / "device_id") << deviceId << "\n";
        device.emplace(eng::DataFolder(folder));
        device->setScreenSize(1080, 1920);
        eng::Device::setCurrent(&*device);
    }

    void TearDown() override {
        eng::Device::setCurrent(nullptr);
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        eng::Http::set(nullptr);
        eng::Settings::get().loadString("{}");
        AddIds::load();
        eng::Trace::get().captureInMemory(false);
        eng::Log::setQuiet(false);
    }

    static void useSettings(const std::string& json) {
        eng::Settings::get().loadString(json, "test settings");
        AddIds::load();
    }

    // "Splash" is the build's first scene, "Main Menu" the second; each runs its builder.
    static void addScenes(eng::Engine& engine, std::function<void(eng::Engine&)> splash,
                          std::function<void(eng::Engine&)> menu = [](eng::Engine&) {}) {
        engine.scenes().add("Splash", 0, std::move(splash));
        engine.scenes().add("Main Menu", 1, std::move(menu));
    }

    static void step(eng::Engine& engine, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.step(1.0 / 60);
    }

    static std::vector<std::string> logLines(const std::string& level) {
        std::vector<std::string> lines;
        for (const auto& event : eng::Trace::get().capturedOfType("log"))
            if (event["level"] == level) lines.push_back(event["text"]);
        return lines;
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

    const std::vector<std::string>& urls() const { return http.requestedUrls(); }

    eng::FakeHttpService http;
    std::filesystem::path folder;
    std::optional<eng::Device> device;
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
