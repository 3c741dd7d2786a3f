#include "UiFixture.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// The rect commands drawn this frame, in order.
std::vector<eng::UiRectCommand> rects(const eng::UiSystem& ui) {
    std::vector<eng::UiRectCommand> out;
    for (const auto& c : ui.drawList().commands)
        if (const auto* r = std::get_if<eng::UiRectCommand>(&c)) out.push_back(*r);
    return out;
}

struct LookScene : UiScene {
    std::vector<std::string> clicks;
    eng::Button* play = nullptr;

    LookScene() {
        eng::Object* c = canvas("Menu");
        play = button(c, "Play", {0, 0}, {400, 100}, clicks);
        auto* image = play->object().getComponent<eng::Image>();
        image->setColor({0.5f, 0.5f, 0.5f, 1});
        image->setCornerRadius(30);
        image->setShadow(20);
        frame();
    }
};

// A rounded button floats on its shadow, brightens under the mouse and sinks while pressed, with
// its shadow drawn closer; the hit rect stays where it was.
TEST(UiLook, AButtonAnswersHoverAndPressWithoutMovingItsHitRect) {
    LookScene s;
    auto idle = rects(s.ui);
    ASSERT_EQ(idle.size(), 2u) << "the shadow, then the button";
    EXPECT_EQ(idle[0].feather, 20);
    EXPECT_GT(idle[0].rect.y, idle[1].rect.y) << "the shadow falls below";
    EXPECT_EQ(idle[1].radius, 30);
    EXPECT_EQ(idle[1].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));

    s.mouseMove(px(960, 540));
    auto hovered = rects(s.ui);
    EXPECT_GT(hovered[1].color.r, 0.5f) << "brighter under the mouse";
    EXPECT_EQ(hovered[1].rect, idle[1].rect);

    eng::PixelRect hit = s.play->screenRect();
    s.mouseDown(px(960, 540));
    auto pressed = rects(s.ui);
    EXPECT_GT(pressed[1].rect.y, idle[1].rect.y) << "it sinks";
    EXPECT_LT(pressed[0].rect.y - pressed[1].rect.y, idle[0].rect.y - idle[1].rect.y) << "onto its shadow";
    EXPECT_EQ(s.play->screenRect(), hit);
    s.mouseUp(px(960, 540));
    EXPECT_EQ(s.clicks, std::vector<std::string>{"Play"});
}

// Without a mouse that ever moved (a headless run, a touch screen) nothing shows a hover look,
// even a button under the pointer's resting place.
TEST(UiLook, NoHoverLookBeforeTheMouseMoves) {
    UiScene s;
    std::vector<std::string> clicks;
    eng::Button* all = s.button(s.canvas("Menu"), "Everywhere", {0, 0}, {1920, 1080}, clicks);
    all->object().getComponent<eng::Image>()->setColor({0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 3; ++i) s.frame();
    EXPECT_EQ(rects(s.ui).back().color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

// A new scene fades in from the fade colour over the set time of real time, then draws nothing more.
TEST(UiLook, EachSceneFadesInAndTheFadeEnds) {
    LookScene s;
    s.ui.setSceneFade(0.5f, {0, 0, 0, 1});
    s.frame();
    auto first = rects(s.ui);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.back().rect, (eng::PixelRect{0, 0, 1920, 1080}));
    float start = first.back().color.a;
    EXPECT_GT(start, 0.9f);
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_LT(rects(s.ui).back().color.a, start);
    for (int i = 0; i < 30; ++i) s.frame();
    EXPECT_EQ(rects(s.ui).size(), 2u) << "faded in";
}

// A canvas that fits its reference keeps every point of the 1920x1080 layout on screen, whatever
// the aspect, and scales the way the smaller side asks.
TEST(UiLook, AFittingCanvasKeepsTheWholeReferenceOnScreen) {
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    eng::Canvas canvas;
    canvas.setFitsReference(true);
    for (const Case& c :
         {Case{{1280, 720}, 2.0f / 3}, Case{{1440, 1080}, 0.75f}, Case{{2560, 1080}, 1}, Case{{1080, 2340}, 0.5625f}}) {
        EXPECT_FLOAT_EQ(canvas.scaleFor(c.screen), c.scale);
        glm::vec2 size = canvas.sizeFor(c.screen);
        EXPECT_GE(size.x, 1920 - 1e-3f);
        EXPECT_GE(size.y, 1080 - 1e-3f);
    }
}

// What a layout check sees: the buttons a pointer reaches, not one that a panel covers.
TEST(UiLook, PressableRectsLeaveOutCoveredButtons) {
    UiScene s;
    std::vector<std::string> clicks;
    eng::Object* c = s.canvas("Screen");
    s.button(c, "Under", {0, 0}, {200, 100}, clicks);
    s.button(c, "Free", {400, 0}, {200, 100}, clicks);
    s.panel(c, "Cover", {0, 0}, {600, 300});
    s.frame();
    auto pressable = s.ui.interactableRects();
    ASSERT_EQ(pressable.size(), 1u);
    EXPECT_EQ(pressable[0].first->object().name(), "Free");
}

}  // namespace
