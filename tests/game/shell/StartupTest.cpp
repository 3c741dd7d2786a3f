#include "content/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "game/shell/GoAwayAtEscapeKey.h"
#include "game/shell/NativeAdsController.h"
#include "game/shell/load.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
void stepFrames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.step(1.0 / 60);
}

class Startup : public testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        dir = std::filesystem::temp_directory_path() / ("fd-startup-" + std::to_string(::getpid()));
        folder = std::make_unique<eng::DataFolder>(dir);
        device = std::make_unique<eng::Device>(*folder);
        eng::Device::setCurrent(device.get());
    }
    void TearDown() override {
        eng::Device::setCurrent(nullptr);
        eng::Trace::get().captureInMemory(false);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<eng::DataFolder> folder;
    std::unique_ptr<eng::Device> device;
};
}  // namespace

TEST_F(Startup, SplashKeepsTheScreenAwakeAndReachesTheMainMenuAfterEightSeconds) {
    eng::Engine e;
    registerGameScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    EXPECT_TRUE(device->keepAwake());
    while (e.activeScene() != "Main Menu" && e.time().frameCount < 1000) e.step(1.0 / 60);
    EXPECT_NEAR(e.time().time, 8.0, 1.0 / 60 + 1e-9);
    auto loads = eng::Trace::get().capturedOfType("scene_loaded");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0]["index"], 0);
    EXPECT_EQ(loads[1]["name"], "Main Menu");
}

TEST_F(Startup, EveryCatalogueSceneIsRegisteredOnce) {
    eng::Engine e;
    registerGameScenes(e);
    for (const char* name : {"Main Menu", "Mode Selection", "Customization", "LevelSelection", "LevelSelectionEp2",
                             "Game Play", "GameEpisode2", "Test", "NativeAdScene"})
        EXPECT_NE(e.scenes().find(name), nullptr) << name;
    EXPECT_EQ(e.scenes().entries().size(), 10u);
    EXPECT_EQ(e.scenes().byIndex(0)->name, "Splash");
}

TEST_F(Startup, TimedOverlayHidesThreeSecondsAfterItsSceneStarts) {
    eng::Engine e;
    eng::Object* overlay = e.createObject("loading");
    overlay->addComponent<load>();
    stepFrames(e, 180);  // the first frame has no delta: 179/60 s
    EXPECT_TRUE(overlay->activeSelf());
    stepFrames(e, 1);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(Startup, BackKeyReleaseClosesOnlyThePanelsThatCarryTheCloser) {
    eng::Engine e;
    eng::Object* popup = e.createObject("popup");
    popup->addComponent<GoAwayAtEscapeKey>();
    eng::Object* other = e.createObject("other");
    stepFrames(e, 2);
    e.input().setKey("Escape", true);
    stepFrames(e, 5);
    EXPECT_TRUE(popup->activeSelf()) << "a press alone hides nothing";
    e.input().setKey("Escape", false);
    e.step(1.0 / 60);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(other->activeSelf());
    EXPECT_EQ(e.activeScene(), "");
}

TEST_F(Startup, AdTestLoaderOpensTheTestScene) {
    eng::Engine e;
    registerGameScenes(e);
    e.loadFirstScene();
    e.step(1.0 / 60);
    auto* c = e.createObject("controller")->addComponent<NativeAdsController>();
    EXPECT_TRUE(c->call("NextScene"));
    e.step(1.0 / 60);
    EXPECT_EQ(e.activeScene(), "Test");
}
