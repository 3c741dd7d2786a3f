#include "ContentTestSupport.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/moreapps/MoreAppsHandler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace {
using content_test::ContentTest;

class MoreAppsCard : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ui.emplace(*engine);
        ui->setScreenSize({1920, 1080});
    }
    void TearDown() override {
        ui.reset();
        ContentTest::TearDown();
    }
    // The card's heading is drawn this frame.
    bool headingDrawn() const {
        for (const auto& c : ui->drawList().commands)
            if (const auto* t = std::get_if<eng::UiTextCommand>(&c); t && t->text == "More games for you") return true;
        return false;
    }
    bool installPressable() {
        for (const auto& [button, rect] : ui->interactableRects())
            if (button->object().name() == "Install") return true;
        return false;
    }
    std::optional<eng::UiSystem> ui;
};

// With no descriptor and no cache (offline, a first start) the main menu shows no card at all,
// not an empty box; once the page holds an application the card comes up with its Install button,
// and it goes again when the page is cleared.
TEST_F(MoreAppsCard, StaysHiddenUntilThePageHoldsAnApplication) {
    build("Main Menu");
    step(30);
    MoreAppsHandler* page = MoreAppsHandler::instance.get();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->itemCount(), 0);
    EXPECT_FALSE(headingDrawn());
    EXPECT_FALSE(installPressable());

    page->addItem({{}, "Garden Party", [] {}});
    step(30);
    EXPECT_TRUE(headingDrawn());
    EXPECT_TRUE(installPressable());

    page->clearList();
    step(2);
    EXPECT_FALSE(headingDrawn());
    EXPECT_FALSE(installPressable());
}
}  // namespace
