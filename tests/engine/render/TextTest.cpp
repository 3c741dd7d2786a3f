/*
 * Checks the way of text from bytes to glyph quads: UTF-8 decoding, widths and line metrics,
 * wrapping, alignment in a rectangle, and the packing of glyph bitmaps into atlas pages. Tests on
 * the Text fixture each get a fresh resource store and the font it supplies, and are skipped where
 * the font file is not installed. The tests for decoding, for a missing font file and for the
 * atlas's solid block do without that font, so they run there too.
 */
#include "engine/render/Font.h"
#include "engine/render/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

using namespace eng::render;

namespace {

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp also keeps the test body from running, so the tests
        // may use the font without checking it for null.
        if (!std::filesystem::exists(RenderResources::kDefaultFontPath)) GTEST_SKIP() << "DejaVu Sans is not installed";
        font = resources.font({});
        ASSERT_NE(font, nullptr);
    }
    // A TextLine holds the byte range [begin, end) and no text of its own, so s has to be the same
    // string that was passed to layout.
    std::string lineText(const std::string& s, const TextLine& l) { return s.substr(l.begin, l.end - l.begin); }

    RenderResources resources;
    Font* font = nullptr;
};

}  // namespace

TEST(Utf8, DecodesMultiByteSequences) {
    std::string s = "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80";  // "héllo € 😀"
    // The decoder moves pos past whatever it has read; here that takes nine steps over fifteen
    // bytes, through sequences of one, two, three and four bytes.
    size_t pos = 0;
    std::vector<uint32_t> cps;
    while (pos < s.size()) cps.push_back(decodeUtf8(s, pos));
    EXPECT_EQ(cps, (std::vector<uint32_t>{'h', 0xE9, 'l', 'l', 'o', ' ', 0x20AC, ' ', 0x1F600}));
    EXPECT_EQ(countCodepoints("\xC3\xA9"), 1u);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    std::string s = "a\xC3";  // truncated
    size_t pos = 0;
    EXPECT_EQ(decodeUtf8(s, pos), uint32_t('a'));
    // The lead byte promises one more byte that never comes. It has to yield one replacement
    // character and leave pos at the end, or a decoding loop would run past the string or never
    // stop.
    EXPECT_EQ(decodeUtf8(s, pos), 0xFFFDu);
    EXPECT_EQ(pos, s.size());
    std::string bad = "\xFF\x80x";
    // 0xFF can't start a sequence and 0x80 can only continue one, so each counts as one bad
    // character, and the x after them is still decoded normally.
    EXPECT_EQ(countCodepoints(bad), 3u);
    std::string overlong = "\xC0\xAF";  // overlong '/'
    pos = 0;
    // The two bytes carry the bits of 0x2F, which fits in a single byte. Accepting them would give
    // one character two spellings.
    EXPECT_EQ(decodeUtf8(overlong, pos), 0xFFFDu);
}

TEST_F(Text, WiderStringsMeasureWider) {
    float a = font->measureWidth("Hello", 24);
    float b = font->measureWidth("Hello world", 24);
    EXPECT_GT(a, 20.0f);
    EXPECT_GT(b, a);
    // Twice the size should give about twice the width; 1.8 leaves room for widths that don't
    // scale exactly.
    EXPECT_GT(font->measureWidth("Hello", 48), a * 1.8f);
    EXPECT_EQ(font->measureWidth("", 24), 0.0f);
}

TEST_F(Text, LineHeightFollowsTheSize) {
    for (float size : {12.0f, 24.0f, 36.0f, 80.0f}) {
        FontMetrics m = font->metrics(size);
        EXPECT_GT(m.lineHeight, size * 1.0f);
        EXPECT_LT(m.lineHeight, size * 1.4f);
        EXPECT_GT(m.ascender, 0.0f);
        EXPECT_LT(m.descender, 0.0f);
    }
    // Sizes are rounded to whole pixels and capped at 256.
    EXPECT_EQ(Font::pixelSize(23.6f), 24);
    EXPECT_EQ(Font::pixelSize(1000), 256);
}

TEST_F(Text, AccentedLettersAreOneGlyphOfTheirOwnWidth) {
    float e = font->measureWidth("e", 32);
    float eAcute = font->measureWidth("\xC3\xA9", 32);  // é
    EXPECT_GT(eAcute, 0.0f);
    // Measuring the two bytes as two characters would give a clearly larger width than that of a
    // plain e.
    EXPECT_NEAR(eAcute, e, 1.5f);
    EXPECT_NEAR(font->measureWidth("caf\xC3\xA9", 32), font->measureWidth("cafe", 32), 1.5f);
    std::vector<GlyphQuad> quads;
    font->placeGlyphs("caf\xC3\xA9", 0, 0, 500, 100, TextStyle{32}, quads);
    // Five bytes, but four characters and so four quads.
    EXPECT_EQ(quads.size(), 4u);
    // The accent reaches above the x-height: é is taller than e.
    std::vector<GlyphQuad> plain;
    font->placeGlyphs("e", 0, 0, 500, 100, TextStyle{32}, plain);
    ASSERT_EQ(plain.size(), 1u);
    // The last quad is the é. Both strings are placed in the same rect and style, and y grows
    // downwards, so the smaller y0 is the higher top.
    EXPECT_LT(quads[3].y0, plain[0].y0);
}

TEST_F(Text, WrapSplitsAtSpaces) {
    std::string s = "one two three four";
    // The limit is taken from the font itself: just wide enough for either expected line, while
    // the assertion below makes sure that three words don't fit. The break is thus forced whatever
    // the exact glyph widths are.
    float limit = std::max(font->measureWidth("one two", 24), font->measureWidth("three four", 24)) + 2;
    ASSERT_GT(font->measureWidth("one two three", 24), limit);
    TextBlock block = font->layout(s, 24, limit);
    ASSERT_EQ(block.lines.size(), 2u);
    // The space at the break belongs to neither line: the first covers bytes 0 to 7 and the second
    // 8 to 18, end excluded.
    EXPECT_EQ(lineText(s, block.lines[0]), "one two");
    EXPECT_EQ(lineText(s, block.lines[1]), "three four");
    for (const TextLine& l : block.lines) EXPECT_LE(l.width, limit);
    EXPECT_NEAR(block.height, font->lineHeight(24) * 2, 0.01f);
    // No wrapping: one line.
    EXPECT_EQ(font->layout(s, 24, 0).lines.size(), 1u);
}

TEST_F(Text, NewlinesBreakLinesAndLongWordsBreakInside) {
    // Three newlines make four lines, because the empty one between the two adjacent newlines
    // counts as well.
    EXPECT_EQ(font->layout("a\nb\n\nc", 24, 0).lines.size(), 4u);
    std::string word(40, 'm');
    float limit = 100;
    TextBlock block = font->layout(word, 24, limit);
    EXPECT_GT(block.lines.size(), 3u);
    size_t total = 0;
    for (const TextLine& l : block.lines) {
        EXPECT_LE(l.width, limit);
        total += l.end - l.begin;
    }
    // The line lengths add up to the 40 bytes of the word, so breaking inside it neither drops nor
    // repeats a letter.
    EXPECT_EQ(total, word.size());
}

TEST_F(Text, TrailingSpacesDoNotCountInTheWidth) {
    EXPECT_NEAR(font->layout("abc   ", 24, 0).width, font->measureWidth("abc", 24), 0.01f);
}

TEST_F(Text, AlignmentPlacesGlyphsInTheRect) {
    // Gives the box around all glyph quads as left, top, right, bottom. The rect spans 100 to 500
    // across and 100 to 300 down, so its centre is (300, 200). The starting values are inverted so
    // that the first glyph replaces all four.
    auto bbox = [&](HAlign h, VAlign v) {
        std::vector<GlyphQuad> q;
        TextStyle st{30};
        st.hAlign = h;
        st.vAlign = v;
        font->placeGlyphs("Align", 100, 100, 400, 200, st, q);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlyphQuad& g : q) {
            x0 = std::min(x0, g.x0), x1 = std::max(x1, g.x1), y0 = std::min(y0, g.y0), y1 = std::max(y1, g.y1);
        }
        return std::array<float, 4>{x0, y0, x1, y1};
    };
    auto left = bbox(HAlign::Left, VAlign::Top);
    EXPECT_NEAR(left[0], 100, 4);
    EXPECT_GE(left[1], 100);
    EXPECT_LT(left[1], 130);
    auto centre = bbox(HAlign::Center, VAlign::Middle);
    EXPECT_NEAR((centre[0] + centre[2]) / 2, 300, 4);
    EXPECT_NEAR((centre[1] + centre[3]) / 2, 200, 8);
    auto right = bbox(HAlign::Right, VAlign::Bottom);
    EXPECT_NEAR(right[2], 500, 4);
    EXPECT_LE(right[3], 300 + 1);
    EXPECT_GT(right[3], 270);
}

TEST_F(Text, GlyphsLandInTheAtlas) {
    std::vector<GlyphQuad> q;
    font->placeGlyphs("Hi!", 0, 0, 100, 50, TextStyle{20}, q);
    ASSERT_EQ(q.size(), 3u);
    GlyphAtlas& atlas = resources.glyphAtlas();
    ASSERT_GE(atlas.pageCount(), 1);
    const GlyphAtlas::Page& page = atlas.page(q[0].page);
    // Quads alone would not show that anything was drawn. This turns the first glyph's uv range
    // back into texels by multiplying with the page size, and counts those in the page that are
    // more than half covered.
    int covered = 0;
    for (int y = int(q[0].v0 * GlyphAtlas::kPageSize); y < int(q[0].v1 * GlyphAtlas::kPageSize); ++y)
        for (int x = int(q[0].u0 * GlyphAtlas::kPageSize); x < int(q[0].u1 * GlyphAtlas::kPageSize); ++x)
            covered += page.pixels[size_t(y) * GlyphAtlas::kPageSize + size_t(x)] > 128;
    EXPECT_GT(covered, 10);
}

TEST_F(Text, ManySizesFitInTheAtlas) {
    std::string all;
    for (char c = 32; c < 127; ++c) all += c;
    std::vector<GlyphQuad> q;
    for (int size = 12; size <= 80; size += 4)
        font->placeGlyphs(all, 0, 0, 4000, 200, TextStyle{float(size), HAlign::Left, VAlign::Top, false}, q);
    // The string has 95 characters, but the space makes no quad, which leaves 94 for each size
    // from 12 to 80 in steps of 4.
    EXPECT_EQ(q.size(), size_t(18 * 94));  // every visible ASCII glyph at 18 sizes
    EXPECT_LE(resources.glyphAtlas().pageCount(), 4);
}

TEST(FontLoading, AMissingFileIsAnErrorNotACrash) {
    RenderResources r;
    EXPECT_FALSE(r.loadFont("/nonexistent/font.ttf"));
}

TEST(GlyphAtlasPages, StartWithASolidBlockThatNoBoxOverlaps) {
    GlyphAtlas atlas;
    // Boxes one pixel high fill the first shelf, so the second one starts as low as it can.
    std::vector<std::array<int, 4>> boxes;
    for (int i = 0; i < 600; ++i) {
        int page = -1, x = 0, y = 0;
        ASSERT_TRUE(atlas.allocate(1, 1, page, x, y));
        ASSERT_EQ(page, 0);
        boxes.push_back({x, y, 1, 1});
    }
    // Without this check the test could pass without ever testing the second shelf, the only place
    // where a box could slide in under the solid block.
    ASSERT_GT(boxes.back()[1], boxes.front()[1]) << "the boxes never reached a second shelf";
    const GlyphAtlas::Page& p = atlas.page(0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(p.pixels[size_t(y) * GlyphAtlas::kPageSize + size_t(x)], 255) << x << "," << y;
    // The block covers texels 0 to 2 both ways. A box has to start at 4 or beyond on at least one
    // axis, which keeps a free row or column between them.
    for (const auto& [x, y, w, h] : boxes)
        EXPECT_TRUE(x >= 4 || y >= 4) << "box at " << x << "," << y << " touches the block";
    // Sampling at the middle of the block leaves a solid texel on every side, so filtering between
    // neighbours still reads full coverage.
    EXPECT_FLOAT_EQ(GlyphAtlas::kSolidUv * GlyphAtlas::kPageSize, 1.5f);  // the centre texel of the block
}
