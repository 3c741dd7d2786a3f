/*
 * Checks the bridge between the UI and the renderer: texture ids that map to render handles and
 * back, UI draw commands copied into a render frame, and font measurement used by the UI's best
 * fit. The first two tests work on plain values without a UI scene, while the last runs a real one
 * with a loaded font.
 */
#include "UiFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/UiFrameBridge.h"

#include <gtest/gtest.h>

namespace {

// Read from the system, so the test that loads it skips itself where the file does not exist.
const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

TEST(UiFrameBridge, TextureIdsStandForRenderTexturesBothWays) {
    // The handles share their first number and differ in the second, so an id built from the first
    // alone would make them collide.
    eng::render::TextureHandle a{3, 1}, b{3, 2};
    uint32_t ia = eng::uiTextureId(a), ib = eng::uiTextureId(b);
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);  // a reused slot is another texture
    EXPECT_EQ(eng::uiTextureId(a), ia);
    EXPECT_EQ(eng::renderTextureOf(ia), a);
    EXPECT_EQ(eng::renderTextureOf(ib), b);
    // Zero stands for "no texture" in both directions: an empty handle gives 0, and 0 gives an
    // empty handle.
    EXPECT_EQ(eng::uiTextureId({}), 0u);
    EXPECT_TRUE(eng::renderTextureOf(0).isNone());
    eng::Log::setQuiet(true);
    EXPECT_TRUE(eng::renderTextureOf(999999).isNone());
}

TEST(UiFrameBridge, AppendsTheUiInDrawOrderAfterWhatTheFrameHolds) {
    eng::render::TextureHandle tex{5, 7};
    eng::UiDrawList ui;
    eng::UiRectCommand bar;
    bar.rect = {1, 2, 3, 4};
    bar.fill = eng::ImageFill::Horizontal;
    bar.fillOrigin = eng::FillOrigin::Right;
    bar.fillAmount = 0.4f;
    bar.texture = eng::uiTextureId(tex);
    bar.clip = eng::PixelRect{0, 0, 50, 50};
    ui.add(bar);
    eng::UiTextCommand label;
    label.text = "Zähler";
    label.rect = {10, 20, 300, 40};
    label.pixelSize = 28;
    label.hAlign = eng::TextHAlign::Right;
    label.vAlign = eng::TextVAlign::Bottom;
    label.wrap = false;
    ui.add(label);
    // Sets neither a rect, texture, clip nor fill origin, so the checks on it at the end also pin
    // what the defaults turn into.
    eng::UiRectCommand clock;
    clock.fill = eng::ImageFill::Radial360;
    clock.fillClockwise = false;
    ui.add(clock);

    eng::render::Frame frame;
    // A command already in the frame takes position 0, which shows that appending keeps it and
    // moves the bar, label and clock to 1, 2 and 3.
    frame.addUiRect({});
    eng::appendUi(ui, frame);
    ASSERT_EQ(frame.ui.size(), 4u);
    EXPECT_EQ(frame.ui[1].kind, eng::render::UiCommand::Kind::Rect);
    EXPECT_EQ(frame.ui[2].kind, eng::render::UiCommand::Kind::Text);
    EXPECT_EQ(frame.ui[3].kind, eng::render::UiCommand::Kind::Rect);
    // Rects and texts live in separate arrays, so a command's index counts within its own kind and
    // must be paired with the matching array. The clock is the fourth command but the third rect.
    const auto& r = frame.uiRects[frame.ui[1].index];
    EXPECT_EQ(r.rect.x, 1);
    EXPECT_EQ(r.rect.h, 4);
    EXPECT_EQ(r.texture, tex);
    EXPECT_EQ(r.fill, eng::render::FillMethod::Horizontal);
    EXPECT_EQ(r.fillOrigin, 1);  // from the right
    EXPECT_FLOAT_EQ(r.fillAmount, 0.4f);
    ASSERT_TRUE(r.clip.has_value());
    EXPECT_EQ(r.clip->w, 50);
    const auto& t = frame.uiTexts[frame.ui[2].index];
    EXPECT_EQ(t.text, "Zähler");
    EXPECT_EQ(t.style.size, 28);
    EXPECT_EQ(t.style.hAlign, eng::render::HAlign::Right);
    EXPECT_EQ(t.style.vAlign, eng::render::VAlign::Bottom);
    EXPECT_FALSE(t.style.wrap);
    EXPECT_FALSE(t.clip.has_value());
    const auto& c = frame.uiRects[frame.ui[3].index];
    EXPECT_EQ(c.fill, eng::render::FillMethod::Radial360);
    EXPECT_EQ(c.fillOrigin, 2);  // from the top
    EXPECT_FALSE(c.fillClockwise);
    EXPECT_TRUE(c.texture.isNone());
}

TEST(UiFrameBridge, FontMeasureDrivesBestFitAsTheFontLaysItOut) {
    eng::render::GlyphAtlas atlas;
    auto font = eng::render::Font::load(fontPath, &atlas);
    if (!font) GTEST_SKIP() << "no DejaVu font here";
    eng::TextMeasure measure = eng::fontTextMeasure(*font);
    EXPECT_FLOAT_EQ(measure("Wäsche waschen", 30), font->measureWidth("Wäsche waschen", 30));
    EXPECT_GT(measure("WWWW", 30), measure("iiii", 30));

    UiScene s;
    s.ui.setTextMeasure(measure);
    auto* text = s.element(s.canvas("Canvas"), "Title", {0.5f, 0.5f}, {0, 0}, {250, 200})->addComponent<eng::Text>();
    text->setText("Wäsche waschen");
    text->setFontSize(80);
    // With wrapping on, the two words could go on separate lines and the width would no longer
    // decide the size.
    text->setWrap(false);
    text->setBestFit(true, 10);
    s.frame();
    float size = s.ui.drawList().texts()[0]->pixelSize;
    EXPECT_LT(size, 80);
    EXPECT_LE(font->measureWidth("Wäsche waschen", size), 250);
    // Together with the check above this brackets the result: the text fits 250 at the chosen size
    // and no longer fits one unit larger, so best fit did not stop too early.
    EXPECT_GT(font->measureWidth("Wäsche waschen", size + 1), 250);
}
