#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/Settings.h"
#include "game/ads/AdCard.h"
#include "game/ads/AdNetworkHost.h"
#include "game/ads/AdSettings.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testsupport::caseName;

// A fresh engine, store and trace per test, every network loading in half a second and filling.
class AdsTest : public testing::Test {
protected:
    static constexpr const char* quickNetworks =
        R"({"adNetworks": {"primary": {"loadSeconds": 0.5}, "bannerPlugin": {"loadSeconds": 0.5},
            "mediation": {"loadSeconds": 0.5}, "interstitial": {"loadSeconds": 0.5}, "video": {"loadSeconds": 0.5}}})";

    void SetUp() override {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        eng::Trace::get().clearCaptured();
        declareAdSettings();
        configure(quickNetworks);
        eng::Prefs::set(std::make_unique<eng::MemoryPrefStore>());
        eng::Urls::set(&urls);
    }
    void TearDown() override {
        eng::Urls::set(nullptr);
        eng::Trace::get().captureInMemory(false);
    }

    void configure(const std::string& json) { ASSERT_TRUE(eng::Settings::get().loadString(json)); }
    void run(double seconds) {
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) engine->step(1.0 / 60);
    }
    eng::PrefStore& store() { return eng::Prefs::get(); }

    // The `ad` events of one network (all when empty), optionally of one op.
    std::vector<nlohmann::json> ads(const std::string& network = {}, const std::string& op = {}) const {
        std::vector<nlohmann::json> out;
        for (auto& ev : eng::Trace::get().capturedOfType("ad"))
            if ((network.empty() || ev["network"] == network) && (op.empty() || ev["op"] == op)) out.push_back(ev);
        return out;
    }
    // The log lines of a level that contain `text`.
    int logged(const std::string& level, const std::string& text) const {
        int n = 0;
        for (auto& ev : eng::Trace::get().capturedOfType("log"))
            if (ev["level"] == level && ev["text"].get<std::string>().find(text) != std::string::npos) ++n;
        return n;
    }
    AdCard* card() {
        AdNetworkHost* host = AdNetworkHost::get();
        return host ? host->card() : nullptr;
    }
    void closeCard() {
        ASSERT_NE(card(), nullptr);
        card()->close();
        engine->step(1.0 / 60);
    }

    // A new run: a fresh engine, so the networks start again from nothing.
    void newRun() {
        engine.reset();
        engine = std::make_unique<eng::Engine>();
    }

    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    eng::FakeUrlOpener urls;
};
