#include "RealGamePlayTest.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/load.h"

using namespace ep1_test;

// The real "Game Play" opens with an overlay over the world that its `load` lifts three seconds
// of game time later; it lies under the rest of the HUD, so the brief is pressable all along.
class OpeningOverlayTest : public RealGamePlayTest {
protected:
    void open(int level) {
        ui.emplace(*engine);
        ui->setScreenSize({1920, 1080});
        openReal(level);
    }
    void TearDown() override {
        ui.reset();
        RealGamePlayTest::TearDown();
    }
    eng::Object* opening() const { return engine->find("Opening"); }  // while it is active

    std::optional<eng::UiSystem> ui;
};

class OpeningOverlayLevel : public OpeningOverlayTest, public testing::WithParamInterface<int> {};

TEST_P(OpeningOverlayLevel, CoversTheFirstThreeSecondsUnderTheHud) {
    const int level = GetParam();
    open(level);
    eng::Object* overlay = opening();
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(overlay->getComponent<load>(), nullptr);
    EXPECT_TRUE(overlay->activeSelf());
    ASSERT_NE(overlay->parent(), nullptr);
    EXPECT_EQ(overlay->parent()->child(0), overlay) << "drawn first: everything else of the HUD is above it";

    run(load::overlaySeconds - 0.1);
    EXPECT_TRUE(overlay->activeSelf()) << "still up just before three seconds";
    run(0.2);
    EXPECT_FALSE(overlay->activeSelf()) << "gone at three seconds";
}

INSTANTIATE_TEST_SUITE_P(OpeningOverlayTest, OpeningOverlayLevel, testing::Values(0, 4, 9),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(OpeningOverlayTest, TheBriefIsPressableWhileItShows) {
    open(2);
    eng::Object* overlay = opening();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(ui->pressBound("Task_Ok_Press"));
    step(2);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(gm().countdownRunning()) << "the countdown started from under the overlay";
}

// The delayed call runs on game time: while the level stands paused, the overlay stays up.
TEST_F(OpeningOverlayTest, StaysUpWhileTimeStandsStill) {
    open(1);
    eng::Object* overlay = opening();
    ASSERT_NE(overlay, nullptr);
    engine->setTimeScale(0);
    run(5);
    EXPECT_TRUE(overlay->activeSelf());
    engine->setTimeScale(1);
    run(load::overlaySeconds);
    EXPECT_FALSE(overlay->activeSelf());
}
