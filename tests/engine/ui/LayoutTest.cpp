/*
 * Builds small canvases through UiScene, runs a layout or a whole frame, and checks the pixel
 * rects and draw commands that come out. Elements are sized in canvas units against a 1920x1080
 * reference, with y growing upward from the anchor, while the resulting screen rects are in pixels
 * with y growing downward from the top. Tests about geometry read screenRect() after the layout;
 * the others read the draw list, whose contents belong to the latest frame, so a change is
 * followed by another frame() before it is checked.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrameBridge.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>

using eng::PixelRect;

namespace {

// Compares each side separately to within a hundredth of a pixel, because scales such as 2/3 don't
// give exact floats; `what` names the case, since the callers' loops share one line number.
void expectRect(const PixelRect& got, const PixelRect& want, const std::string& what) {
    constexpr float eps = 0.01f;
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.w, want.w, eps) << what;
    EXPECT_NEAR(got.h, want.h, eps) << what;
}

}  // namespace

// Positions and sizes are written in canvas units and multiplied by the scale k, but anchors
// follow the real screen edges. That is why each expected rect mixes w or h, unscaled, with
// offsets times k.
TEST(UiLayout, AnchorsAndPivotsFollowTheScreenAtEverySize) {
    struct Case {
        glm::ivec2 screen;
        float scale;  // the canvas scale: width and height matched half each, a geometric mean
    };
    // The third screen has another aspect than the reference, so its two ratios differ: 1024/1920
    // is 0.533 and 768/1080 is 0.711, and the root of their product is about 0.616. The first two
    // would pass with either ratio alone.
    const Case cases[] = {
        {{1920, 1080}, 1.0f},
        {{1280, 720}, 2.0f / 3.0f},
        {{1024, 768}, std::sqrt(1024.0f / 1920.0f * 768.0f / 1080.0f)},
    };
    for (const Case& c : cases) {
        UiScene s(c.screen);
        eng::Object* root = s.canvas("Canvas");
        auto* topRight = s.element(root, "TopRight", {1, 1}, {-50, -50}, {100, 80})->getComponent<eng::RectTransform>();
        auto* bottomLeft =
            s.element(root, "BottomLeft", {0, 0}, {20, 30}, {200, 100})->getComponent<eng::RectTransform>();
        // A margin of 10 on every side takes 20 units off both the width and the height.
        auto* stretch = s.engine.createObject("Stretch", root)->addComponent<eng::RectTransform>();
        stretch->fill(10);
        // A child anchored to its parent's top edge, stretched across it.
        auto* bar = s.engine.createObject("Bar", &bottomLeft->object())->addComponent<eng::RectTransform>();
        // With the anchors spread over the parent's width, the size delta's x is added to that
        // width: 200 - 20 = 180. The y anchors coincide, so 40 is the plain height. The centred
        // pivot splits the missing 20, putting the left edge at 20 + 10 = 30.
        bar->setAnchors({0, 1}, {1, 1});
        bar->setPivot({0.5f, 1});
        bar->setSizeDelta({-20, 40});
        s.ui.layout();

        float k = c.scale, w = float(c.screen.x), h = float(c.screen.y);
        std::string at = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        // The element's pivot is its own top-right corner: the right edge sits 50 units in from
        // the screen's, so the left edge is at 50 + 100 = 150 units from it.
        expectRect(topRight->screenRect(), {w - 150 * k, 50 * k, 100 * k, 80 * k}, at + " top right");
        expectRect(bottomLeft->screenRect(), {20 * k, h - 130 * k, 200 * k, 100 * k}, at + " bottom left");
        expectRect(stretch->screenRect(), {10 * k, 10 * k, w - 20 * k, h - 20 * k}, at + " stretched");
        expectRect(bar->screenRect(), {30 * k, h - 130 * k, 180 * k, 40 * k}, at + " child bar");
    }
}

// A rect is computed by the layout and kept, so a new screen size shows up in it once the next
// frame has run.
TEST(UiLayout, ScreenSizeChangeIsPickedUpByTheNextLayout) {
    UiScene s({1280, 720});
    auto* e = s.element(s.canvas("Canvas"), "E", {1, 0}, {0, 0}, {300, 300})->getComponent<eng::RectTransform>();
    s.frame();
    // The scale is 2/3, so 300 units become 200 pixels; the bottom-right corner sits at (1280,
    // 720), which leaves the top-left at (1080, 520).
    expectRect(e->screenRect(), {1080, 520, 200, 200}, "1280x720");
    s.ui.setScreenSize({1920, 1080});
    s.frame();
    expectRect(e->screenRect(), {1620, 780, 300, 300}, "1920x1080");
    // A zero width would make the canvas scale zero, so the previous size has to stay in force.
    s.ui.setScreenSize({0, 500});  // ignored, with a warning
    s.frame();
    expectRect(e->screenRect(), {1620, 780, 300, 300}, "after an empty size");
}

// Scale is applied after anchoring, so it changes the size around the pivot without moving the
// pivot itself, and it is inherited by the children.
TEST(UiLayout, LocalScaleScalesTheElementAndItsChildrenAboutThePivot) {
    UiScene s;
    eng::Object* parent = s.element(s.canvas("Canvas"), "Parent", {0, 0}, {100, 100}, {200, 200});
    parent->transform().setLocalScale({0.5f, 0.5f, 1});
    auto* child = s.element(parent, "Child", {1, 1}, {0, 0}, {100, 100})->getComponent<eng::RectTransform>();
    s.ui.layout();
    // The parent shrinks towards its bottom-left pivot at (100, 100): 100..200 in both axes.
    expectRect(parent->getComponent<eng::RectTransform>()->screenRect(), {100, 880, 100, 100}, "parent");
    // The child's top-right corner sits on the parent's, and it is half size too.
    expectRect(child->screenRect(), {150, 880, 50, 50}, "child");
}

// Each panel has its own colour, so the order of the colours in the draw list is the draw order.
// The canvases are created out of order on purpose, to tell sorting from creation order.
TEST(UiLayout, CanvasesDrawBySortingOrderThenByEnableOrder) {
    UiScene s;
    s.panel(s.canvas("Top", 5), "top", {0, 0}, {10, 10}, {1, 0, 0, 1});
    s.panel(s.canvas("Bottom", -1), "bottom", {0, 0}, {10, 10}, {0, 1, 0, 1});
    eng::Object* middleFirst = s.canvas("MiddleFirst", 2);
    s.panel(middleFirst, "middle1", {0, 0}, {10, 10}, {0, 0, 1, 1});
    s.panel(s.canvas("MiddleSecond", 2), "middle2", {0, 0}, {10, 10}, {0, 0, 0.5f, 1});
    eng::Object* nested = s.canvas("Nested", 100);  // inside Bottom: drawn as part of it
    // Once under another canvas, the nested one's order of 100 no longer counts: it comes second,
    // straight after its parent's own panel, not last.
    nested->setParent(s.engine.find("Bottom"), false);
    s.panel(nested, "nested", {0, 0}, {10, 10}, {1, 1, 0, 1});
    s.frame();
    auto rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 5u);
    std::vector<glm::vec4> colors;
    for (auto* r : rects) colors.push_back(r->color);
    EXPECT_EQ(colors,
              (std::vector<glm::vec4>{{0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0.5f, 1}, {1, 0, 0, 1}}));

    // Re-enabling a canvas puts it after the others of its order.
    middleFirst->setActive(false);
    // Both canvases have order 2, so the tie is broken by when each was last enabled; the blue
    // panel moves from index 2 to index 3.
    middleFirst->setActive(true);
    s.frame();
    rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[2]->color, glm::vec4(0, 0, 0.5f, 1));
    EXPECT_EQ(rects[3]->color, glm::vec4(0, 0, 1, 1));
}

// The alphas multiply down the hierarchy: 0.5 * 0.5 * 0.8 = 0.2 for the panel inside both groups,
// while its neighbour outside them keeps 1.
TEST(UiLayout, CanvasGroupsMultiplyAlphaAndHideNothingElse) {
    UiScene s;
    eng::Object* root = s.canvas("Canvas");
    eng::Object* outer = s.engine.createObject("Outer", root);
    outer->addComponent<eng::CanvasGroup>()->setAlpha(0.5f);
    eng::Object* inner = s.engine.createObject("Inner", outer);
    auto* innerGroup = inner->addComponent<eng::CanvasGroup>();
    innerGroup->setAlpha(0.5f);
    s.panel(inner, "Faded", {0, 0}, {10, 10}, {1, 1, 1, 0.8f});
    s.panel(root, "Solid", {0, 0}, {10, 10}, {1, 1, 1, 1});
    s.frame();
    auto rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0]->color.a, 0.2f);
    EXPECT_FLOAT_EQ(rects[1]->color.a, 1.0f);

    innerGroup->setAlpha(0);  // fully transparent: nothing to draw
    // The faded panel leaves the list altogether instead of staying as an invisible rect, so one
    // command remains.
    s.frame();
    EXPECT_EQ(s.ui.drawList().rects().size(), 1u);
}

// The fill settings travel unchanged from the Image to its rect command, apart from the amount,
// which is limited to the range up to 1.
TEST(UiLayout, ImageFillsReachTheDrawList) {
    UiScene s;
    eng::Object* root = s.canvas("Canvas");
    auto* bar = s.panel(root, "Bar", {0, 0}, {400, 20});
    bar->setFillMethod(eng::ImageFill::Horizontal);
    bar->setFillOrigin(eng::FillOrigin::Right);
    bar->setFillAmount(0.3f);
    auto* clock = s.panel(root, "Clock", {0, 100}, {80, 80});
    clock->setFillMethod(eng::ImageFill::Radial360);
    clock->setFillClockwise(false);
    clock->setFillAmount(1.7f);  // clamped
    clock->setTexture(7);
    auto* hidden = s.panel(root, "Hidden", {0, 200}, {80, 80});
    // Disabling the component is enough to keep it out of the list although its object stays
    // active, hence two rects from three panels.
    hidden->setEnabled(false);
    s.frame();
    auto rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0]->fill, eng::ImageFill::Horizontal);
    EXPECT_EQ(rects[0]->fillOrigin, eng::FillOrigin::Right);
    EXPECT_FLOAT_EQ(rects[0]->fillAmount, 0.3f);
    EXPECT_EQ(rects[1]->fill, eng::ImageFill::Radial360);
    EXPECT_FALSE(rects[1]->fillClockwise);
    EXPECT_FLOAT_EQ(rects[1]->fillAmount, 1.0f);
    EXPECT_EQ(rects[1]->texture, 7u);
}

// Font sizes are in canvas units as well: at 1280x720 the scale is 2/3, so size 60 is drawn at 40
// pixels.
TEST(UiLayout, TextScalesWithTheCanvasAndBestFitShrinksToTheRect) {
    UiScene s({1280, 720});
    eng::Object* root = s.canvas("Canvas");
    auto* label = s.element(root, "Label", {0.5f, 0.5f}, {0, 0}, {600, 90})->addComponent<eng::Text>();
    label->setText("Grüße");
    label->setFontSize(60);
    label->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    label->setColor({0.1f, 0.2f, 0.3f, 1});
    // The rect is 200 by 40 pixels after scaling, and the best fit minimum of 12 scales along with
    // it to 8. Wrapping is off, so the whole text has to fit on one line.
    auto* fitted = s.element(root, "Fitted", {0.5f, 0.5f}, {0, -200}, {300, 60})->addComponent<eng::Text>();
    fitted->setText("a long line that cannot fit");
    fitted->setFontSize(60);
    fitted->setWrap(false);
    fitted->setBestFit(true, 12);
    // A measure of 1 pixel per byte times the size makes the fit easy to check.
    s.ui.setTextMeasure([](const std::string& t, float size) { return float(t.size()) * size; });
    s.frame();
    auto texts = s.ui.drawList().texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Grüße");
    EXPECT_FLOAT_EQ(texts[0]->pixelSize, 40);
    EXPECT_EQ(texts[0]->hAlign, eng::TextHAlign::Center);
    EXPECT_EQ(texts[0]->vAlign, eng::TextVAlign::Middle);
    EXPECT_EQ(texts[0]->color, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    // 27 bytes in 200 pixels: the largest whole size that fits is 7, below the minimum of 8 px.
    EXPECT_FLOAT_EQ(texts[1]->pixelSize, 8);
    fitted->setText("short");
    s.frame();
    // Five bytes would allow 200 / 5 = 40 pixels by width, but the height allows 40 / 1.2 = 33.3,
    // and the size is rounded down to a whole pixel.
    EXPECT_FLOAT_EQ(s.ui.drawList().texts()[1]->pixelSize, 33);  // one line, 1.2 sizes tall, in 40 pixels
}

// How tall a text is when wrapped, by the same rules best fit uses: words wrap at spaces, line
// breaks always count, and a word wider than the line breaks over the lines it needs.
TEST(UiLayout, TextHeightCountsTheWrappedLines) {
    UiScene s;
    // 1 pixel per byte times the size: at size 10 a 100-pixel line holds 10 bytes.
    s.ui.setTextMeasure([](const std::string& t, float size) { return float(t.size()) * size; });
    // A line that fills the width exactly still fits: "three four" is 10 bytes, so the fourth text
    // needs two lines. An empty line between two breaks counts, but an empty text has no height at
    // all.
    struct Case {
        const char* text;
        int lines;
    } cases[] = {
        {"", 0},
        {"short", 1},
        {"exactly 10", 1},
        {"one two three four", 2},
        {"first\nsecond", 2},
        {"a\n\nb", 3},
        {"anextremelylongword here", 3},       // the long word over two lines, the next on a third
        {"aa bb cc dd ee ff gg hh ii jj", 4},  // 8 bytes a line: a space and a word more is 11
    };
    // The height is lines times size times 1.2, so 12 pixels for each line at size 10.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(s.ui.textHeight(c.text, 10, 100), float(c.lines) * 10 * 1.2f) << c.text;
}

// Drawing can be switched off at two levels: an inactive object drops its own image, and a
// disabled Canvas component drops everything under it.
TEST(UiLayout, DeactivatedCanvasesAndObjectsDrawNothing) {
    UiScene s;
    eng::Object* root = s.canvas("Canvas");
    s.panel(root, "A", {0, 0}, {10, 10});
    eng::Image* b = s.panel(root, "B", {0, 0}, {10, 10});
    s.frame();
    EXPECT_EQ(s.ui.drawList().rects().size(), 2u);
    b->object().setActive(false);
    s.frame();
    EXPECT_EQ(s.ui.drawList().rects().size(), 1u);
    root->getComponent<eng::Canvas>()->setEnabled(false);
    s.frame();
    EXPECT_TRUE(s.ui.drawList().commands.empty());
    // The list still carries the screen size when it holds no commands.
    EXPECT_EQ(s.ui.drawList().screenWidth, 1920);
}

// Uses a bare engine in place of UiScene, because here the canvas has to be enabled before the
// UiSystem is constructed. The system must find canvases that are already there, not just hear of
// new ones.
TEST(UiLayout, CanvasesEnabledBeforeTheSystemExistsAreDrawn) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    eng::Object* root = e.createObject("Early");
    root->addComponent<eng::Canvas>();
    eng::Object* o = e.createObject("Panel", root);
    o->addComponent<eng::RectTransform>()->fill();
    o->addComponent<eng::Image>();
    eng::UiSystem ui(e);
    EXPECT_EQ(e.system<eng::UiSystem>(), &ui);
    e.step(1.0 / 60);
    ASSERT_EQ(ui.drawList().rects().size(), 1u);
    EXPECT_EQ(ui.drawList().rects()[0]->rect, (eng::PixelRect{0, 0, 1920, 1080}));
}

// The turn is carried as an angle next to an unturned rect. A real quarter turn of the box would
// measure 40x100, while the rect stays 100x40 around the centre at (960, 540).
TEST(UiLayout, AnImageTurnsItsPictureButNotItsRectOrItsChildren) {
    UiScene s;
    eng::Object* root = s.canvas("Canvas");
    auto* arrow = s.panel(root, "Arrow", {0, 0}, {100, 40});
    arrow->transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    s.panel(&arrow->object(), "Tip", {0, 0}, {10, 10});
    s.frame();
    auto rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0]->rotation, 90, 1e-3);  // counter-clockwise on screen
    EXPECT_EQ(rects[0]->rect, (eng::PixelRect{910, 520, 100, 40}));
    EXPECT_EQ(rects[1]->rotation, 0);

    eng::render::Frame frame;
    // The angle also has to survive the copy from the draw list into the render frame.
    eng::appendUi(s.ui.drawList(), frame);
    EXPECT_NEAR(frame.uiRects[0].rotation, 90, 1e-3);
}
