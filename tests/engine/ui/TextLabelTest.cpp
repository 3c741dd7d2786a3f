#include "UiFixture.h"

#include "engine/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <functional>

// A label in a 400x200 holder laid over a button of the same size at the screen's centre
// (1920x1080, one canvas unit a pixel): it draws where it is placed, in its style, centred
// vertically, and the press goes through it to the button under it.
TEST(TextLabel, DrawsInItsBoxAndLeavesThePressToTheButtonUnder) {
    struct Case {
        const char* what;
        std::function<eng::Text*(eng::Object& holder)> add;
        eng::PixelRect rect;  // screen pixels, y down
        eng::TextHAlign align;
    };
    const Case cases[] = {
        {"filling its holder",
         [](eng::Object& b) {
             return eng::addTextLabel(b, "Label", "Go", {42, {1, 1, 1, 1}});
         },
         {760, 440, 400, 200},
         eng::TextHAlign::Center},
        {"a box about the holder's centre",
         [](eng::Object& b) {
             return eng::addTextLabel(b, "Label", "Go", {42, {1, 1, 1, 1}, eng::TextHAlign::Left}, {0.5f, 0.5f},
                                      {50, 20}, {200, 60});
         },
         {910, 490, 200, 60},
         eng::TextHAlign::Left},
        {"a box hung from the holder's top-left corner",
         [](eng::Object& b) {
             return eng::addTextLabel(b, "Label", "Go", {42, {1, 1, 1, 1}, eng::TextHAlign::Right}, {0, 1}, {110, -40},
                                      {200, 60});
         },
         {870, 480, 200, 60},
         eng::TextHAlign::Right},
    };
    for (const Case& c : cases) {
        UiScene s;
        std::vector<std::string> clicks;
        eng::Object* canvas = s.canvas("Canvas");
        s.button(canvas, "Button", {0, 0}, {400, 200}, clicks);
        eng::Object* holder = s.element(canvas, "Holder", {0.5f, 0.5f}, {0, 0}, {400, 200});
        eng::Text* label = c.add(*holder);
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->object().parent(), holder) << c.what;
        s.frame();

        const auto texts = s.ui.drawList().texts();
        ASSERT_EQ(texts.size(), 1u) << c.what;
        const eng::UiTextCommand& t = *texts[0];
        EXPECT_EQ(t.text, "Go") << c.what;
        EXPECT_EQ(t.rect, c.rect) << c.what << ": " << t.rect.x << ", " << t.rect.y << " " << t.rect.w << "x"
                                  << t.rect.h;
        EXPECT_FLOAT_EQ(t.pixelSize, 42) << c.what;
        EXPECT_EQ(t.color, glm::vec4(1)) << c.what;
        EXPECT_EQ(t.hAlign, c.align) << c.what;
        EXPECT_EQ(t.vAlign, eng::TextVAlign::Middle) << c.what;

        s.click(c.rect.centre());
        EXPECT_EQ(clicks, std::vector<std::string>{"Button"}) << c.what;
    }
}
