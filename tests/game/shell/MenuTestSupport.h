#pragma once
#include "engine/core/Engine.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AddsCalling.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/core/AdFacade.h"
#include "game/core/ProgressKeys.h"
#include "game/core/SceneNames.h"
#include "game/moreapps/MoreAppsSettings.h"
#include "game/popups/PopupView.h"
#include "tests/support/AnalyticsHits.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RecordingAdFacade.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace menu_test {

// Every test: an empty progress store with the ad switches a start-up writes, a fake HTTP service
// and URL opener, a device, an engine whose catalogue holds every scene name (empty unless the
// test gives a builder), a live analytics logger and the real ad facade with its requests recorded.
// The trace keeps everything.
class MenuTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        store().write(ProgressKeys::Show_Ads, 1);
        declareAnalyticsSettings(settings());
        declareAdSettings(settings());
        declareMoreAppsSettings(settings());
        declarePopupSettings(settings());
        settings().loadString("{}", "test settings");
        AdFacade::use(&ads);
        engine->createObject("Analytics")->addComponent<GoogleAnalytics>();
        trace().clearCaptured();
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

    // The screen names of the analytics screen-view hits sent so far, decoded.
    std::vector<std::string> screens() { return testsupport::screensOf(http().requestedUrls()); }

    // The trace's store writes and flushes and scene loads, in order: "Key=value", "flush", "scene Name".
    std::vector<std::string> storeAndScenes() const {
        std::vector<std::string> out;
        for (const auto& e : trace().captured()) {
            if (e["type"] == "pref_write")
                out.push_back(e["key"].get<std::string>() + "=" + std::to_string(e["value"].get<int>()));
            else if (e["type"] == "pref_flush")
                out.push_back("flush");
            else if (e["type"] == "scene_loaded")
                out.push_back("scene " + e["name"].get<std::string>());
        }
        return out;
    }

    testsupport::RecordingAdFacade ads{AddsCalling::facade()};
};

}  // namespace menu_test
