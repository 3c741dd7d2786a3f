#include "ContentTestSupport.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
using content_test::ContentTest;

struct Aspect {
    const char* name;
    glm::ivec2 screen;
};

// The screen sizes a player brings: a laptop, an old monitor, an ultra-wide and a phone held upright.
const Aspect aspects[] = {
    {"Wide16x9", {1920, 1080}},
    {"Square4x3", {1440, 1080}},
    {"UltraWide21x9", {2560, 1080}},
    {"PhonePortrait", {1080, 2340}},
};

// A screen as the player meets it: a scene, and the presses that open the panel to look at.
struct ScreenState {
    const char* name;
    const char* scene;
    std::vector<std::pair<std::string, eng::OpArg>> presses;
    int minButtons;  // what the player must be able to press there, at the least
    int level = 0;
    bool waitForButtons = false;  // the screen opens on a cutscene: look once its controls are up
};

const ScreenState screens[] = {
    {"MainMenu", "Main Menu", {}, 5},
    {"ModeSelection", "Mode Selection", {}, 3},
    {"ShopChooser", "Customization", {}, 7},
    {"ShopItemWithOffer", "Customization", {{"MainPanelFunction", 0}, {"ShirtsBtnFun", 3}}, 8},
    {"LevelList1", "LevelSelection", {}, 3},
    {"LevelList2", "LevelSelectionEp2", {}, 3},
    {"LevelBrief", "Game Play", {}, 1},
    {"LevelHud", "Game Play", {{"Task_Ok_Press", {}}}, 6},
    {"LevelPaused", "Game Play", {{"Task_Ok_Press", {}}, {"Pause", {}}}, 4},
    {"Episode2Opening", "GameEpisode2", {}, 1},
    {"Episode2Hud", "GameEpisode2", {}, 3, 1, true},
};

bool overlap(const eng::PixelRect& a, const eng::PixelRect& b) {
    eng::PixelRect i = a.intersect(b);
    return i.w > 0.5f && i.h > 0.5f;
}

class Layout : public ContentTest, public testing::WithParamInterface<std::tuple<Aspect, ScreenState>> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ui.emplace(*engine);
    }
    void TearDown() override {
        ui.reset();
        ContentTest::TearDown();
    }
    std::optional<eng::UiSystem> ui;
};

// Every button a player can press on the screen lies wholly on it and none covers another, at
// every aspect: the layout keeps working from an ultra-wide monitor to a phone held upright.
TEST_P(Layout, EveryButtonIsOnScreenAndNoneOverlapsAnother) {
    const auto& [aspect, state] = GetParam();
    ui->setScreenSize(aspect.screen);
    build(state.scene, state.level);
    step(2);
    for (int frame = 0; state.waitForButtons && frame < 60 * 60; ++frame) {
        if (int(ui->interactableRects().size()) >= state.minButtons) break;
        step();
    }
    for (const auto& [operation, arg] : state.presses) {
        ASSERT_TRUE(ui->pressBound(operation, arg)) << operation;
        step(2);
    }
    auto buttons = ui->interactableRects();
    EXPECT_GE(int(buttons.size()), state.minButtons);
    const eng::PixelRect screen{0, 0, float(aspect.screen.x), float(aspect.screen.y)};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [button, r] = buttons[i];
        const std::string name = button->object().name();
        EXPECT_GE(r.x, screen.x) << name;
        EXPECT_GE(r.y, screen.y) << name;
        EXPECT_LE(r.x + r.w, screen.w) << name;
        EXPECT_LE(r.y + r.h, screen.h) << name;
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(r, buttons[j].second)) << name << " and " << buttons[j].first->object().name();
    }
}

INSTANTIATE_TEST_SUITE_P(FourAspects, Layout, testing::Combine(testing::ValuesIn(aspects), testing::ValuesIn(screens)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
}  // namespace
