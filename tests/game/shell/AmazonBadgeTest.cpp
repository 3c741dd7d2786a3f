/*
 * Loads the real menu with the Amazon setting on and checks that the badge and the More Games
 * button do not get in each other's way. It compares their screen rectangles after a layout, then
 * presses the button and counts the opened links. The setting has to be loaded before the scenes,
 * because it decides whether the badge is there.
 */
#include "MenuTestSupport.h"

#include "content/GameScenes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {
using menu_test::MenuTest;

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x 0 to
// 10 and another starting at 10 are apart.
bool overlap(const eng::PixelRect& a, const eng::PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

// The store build's main menu carries a "Sponsored" badge; More Games stays visible and pressable.
TEST_F(MenuTest, TheSponsoredBadgeLeavesMoreGamesFreeOnTheStoreBuild) {
    settings().loadString(R"({"isAmazon": true})", "test settings");
    std::optional<eng::UiSystem> ui(std::in_place, *engine);
    ui->setScreenSize({1920, 1080});
    registerGameScenes(*engine);
    engine->loadFirstScene();
    ASSERT_GT(stepUntilScene("Main Menu", 600), 0);
    step(2);
    ui->layout();
    eng::Object* badge = engine->find("AdCBadge");
    eng::Object* more = engine->find("MoreGames");
    ASSERT_NE(badge, nullptr) << "the store build shows its badge";
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(overlap(badge->getComponent<eng::RectTransform>()->screenRect(),
                         more->getComponent<eng::RectTransform>()->screenRect()));
    // Links opened while the menu was loading are dropped, so the count below covers the press
    // alone.
    urls().clear();
    EXPECT_FALSE(badge->getComponent<eng::Image>()->raycastTarget()) << "a label takes no touches";
    EXPECT_TRUE(ui->pressBound("MoreGames"));
    step(2);
    EXPECT_EQ(urls().opened().size(), 1u) << "More Games took the press";
    ui.reset();
}
