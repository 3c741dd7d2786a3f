#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/ads/AdSettings.h"
#include "game/moreapps/MoreAppsSettings.h"
#include "game/popups/PopupView.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsSetup.h"
#include "engine/platform/DataFolder.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/ads/AddsCalling.h"
#include "game/core/AdFacade.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "tests/support/AnalyticsHits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace menu_test {

// Every test: an empty progress store with the ad switches a start-up writes, a fake HTTP service
// and URL opener, a device, an engine whose catalogue holds every scene name (empty unless the
// test gives a builder) and a live analytics logger. The trace keeps everything.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        eng::Trace::get().clearCaptured();
        eng::Prefs::set(std::make_unique<eng::MemoryPrefStore>());
        eng::Prefs::get().write(ProgressKeys::Show_Ads, 1);
        http.clearRequestedUrls();
        urls.clear();
        eng::Http::set(&http);
        eng::Urls::set(&urls);
        declareAnalyticsSettings();
        declareAdSettings();
        declareMoreAppsSettings(eng::Settings::get());
        declarePopupSettings(eng::Settings::get());
        eng::Settings::get().loadString("{}", "test settings");
        AdFacade::use(&AddsCalling::facade());
        folder =
            std::filesystem::temp_directory_path() / ("fd-menus-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        device.emplace(eng::DataFolder(folder));
        eng::Device::setCurrent(&*device);
        engine.emplace();
        engine->createObject("Analytics")->addComponent<GoogleAnalytics>();
        eng::Trace::get().clearCaptured();
    }

    void TearDown() override {
        engine.reset();
        eng::Device::setCurrent(nullptr);
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        eng::Urls::set(nullptr);
        eng::Http::set(nullptr);
        eng::Trace::get().captureInMemory(false);
    }

    // Registers the catalogue; `builders` replaces the empty scene of those names.
    void scenes(std::map<std::string, std::function<void(eng::Engine&)>> builders) {
        int index = 0;
        for (std::string_view name : {"Splash", "Main Menu", "Mode Selection", "Customization", "LevelSelection",
                                      "LevelSelectionEp2", "Game Play", "GameEpisode2", "Test", "NativeAdScene"}) {
            auto it = builders.find(std::string(name));
            engine->scenes().add(
                std::string(name), index++, it != builders.end() ? it->second : [](eng::Engine&) {});
        }
    }

    // Loads a scene and runs the frame that builds and starts it.
    void open(const std::string& scene) {
        engine->loadScene(scene);
        step();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(1.0 / 60);
    }

    // Steps until `scene` is active; the number of frames it took, or -1 within `limit` frames.
    int stepUntilScene(const std::string& scene, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (engine->activeScene() == scene) return i;
        }
        return -1;
    }

    // The screen names of the analytics screen-view hits sent so far, decoded.
    std::vector<std::string> screens() const { return testsupport::screensOf(http.requestedUrls()); }

    // The ad facade's requests, by operation: without an ad adapter each one is a warning line
    // naming the operation ("AddsCalling.Show_Ads: ...").
    static std::vector<std::string> adRequests() {
        std::vector<std::string> out;
        for (const auto& e : eng::Trace::get().capturedOfType("log")) {
            std::string text = e["text"];
            if (text.starts_with("AddsCalling.")) out.push_back(text.substr(12, text.find(':') - 12));
        }
        return out;
    }

    static std::vector<std::string> logLines(const std::string& level) {
        std::vector<std::string> out;
        for (const auto& e : eng::Trace::get().capturedOfType("log"))
            if (e["level"] == level) out.push_back(e["text"]);
        return out;
    }

    // The trace's store writes and flushes and scene loads, in order: "Key=value", "flush", "scene Name".
    static std::vector<std::string> storeAndScenes() {
        std::vector<std::string> out;
        for (const auto& e : eng::Trace::get().captured()) {
            if (e["type"] == "pref_write")
                out.push_back(e["key"].get<std::string>() + "=" + std::to_string(e["value"].get<int>()));
            else if (e["type"] == "pref_flush")
                out.push_back("flush");
            else if (e["type"] == "scene_loaded")
                out.push_back("scene " + e["name"].get<std::string>());
        }
        return out;
    }

    static eng::PrefStore& store() { return eng::Prefs::get(); }

    std::filesystem::path folder;
    eng::FakeHttpService http;
    eng::FakeUrlOpener urls;
    std::optional<eng::Device> device;
    std::optional<eng::Engine> engine;
};

}  // namespace menu_test
