#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng::render {

// Decodes the next code point of a UTF-8 string at `pos` and advances it. Malformed bytes read as
// U+FFFD, one byte each.
uint32_t decodeUtf8(std::string_view text, size_t& pos);
size_t countCodepoints(std::string_view text);

// Glyph bitmaps of every font, packed into single-channel pages (rows from the top). Each page
// knows the rows changed since the renderer last uploaded it. Every page starts with a fully
// covered 3x3 block in its top-left corner, so plain-colour UI can draw from the same page as text.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // UV of the centre of the solid block: sampled with any filter, coverage is exactly 1.
    static constexpr float kSolidUv = 1.5f / float(kPageSize);
    struct Page {
        std::vector<uint8_t> pixels;                    // kPageSize * kPageSize coverage values
        int cursorX = 4, cursorY = 1, shelfHeight = 2;  // the first shelf starts right of the solid block
        uint32_t revision = 0;                          // bumped by every change
        int dirtyY0 = kPageSize, dirtyY1 = 0;           // rows [y0, y1) changed since clearDirty()
        void clearDirty() { dirtyY0 = kPageSize, dirtyY1 = 0; }
    };
    // Reserves a w x h box (1 px apart from the others); false if it can never fit.
    bool allocate(int w, int h, int& page, int& x, int& y);
    void write(int page, int x, int y, int w, int h, const uint8_t* src, int srcPitch);
    int pageCount() const { return int(pages_.size()); }
    Page& page(int i) { return pages_[size_t(i)]; }
    const Page& page(int i) const { return pages_[size_t(i)]; }

private:
    std::vector<Page> pages_{};
};

struct FontMetrics {
    float ascender = 0;    // baseline to the top of the line, pixels
    float descender = 0;   // baseline to the bottom (negative)
    float lineHeight = 0;  // baseline to baseline
};

enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// One laid-out line: bytes [begin, end) of the text and its width in pixels.
struct TextLine {
    uint32_t begin = 0, end = 0;
    float width = 0;
};

struct TextBlock {
    std::vector<TextLine> lines{};
    float width = 0;   // widest line
    float height = 0;  // (lines - 1) * line step + line height
    FontMetrics metrics{};
};

// A glyph quad in pixels (y down) with its atlas page and UVs (atlas texel / page size).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    int page;
};

struct TextStyle {
    float size = 24;  // pixels; rounded to a whole pixel size for rasterising
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;          // word wrap at the rect's width
    float lineSpacing = 1.0f;  // times the font's line height
};

// A TrueType font through FreeType, rasterised per whole pixel size into a GlyphAtlas on demand.
// Measuring and layout need no GL; only placeGlyphs() rasterises.
class Font {
public:
    static std::unique_ptr<Font> load(const std::string& path, GlyphAtlas* atlas);  // nullptr + log on failure
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static int pixelSize(float size);  // the whole pixel size used for `size` (4..256)
    const std::string& path() const { return path_; }

    FontMetrics metrics(float size);
    float lineHeight(float size) { return metrics(size).lineHeight; }
    // Width of the widest line of `text` (lines split at '\n' only).
    float measureWidth(std::string_view text, float size);
    // Lines of `text` wrapped at `maxWidth` (no wrapping when maxWidth <= 0).
    TextBlock layout(std::string_view text, float size, float maxWidth, float lineSpacing = 1.0f);
    // Glyph quads for `text` inside the rect (x, y, w, h in pixels, y down), aligned as styled.
    // Returns the number of quads appended (whitespace makes none).
    size_t placeGlyphs(std::string_view text, float x, float y, float w, float h, const TextStyle& style,
                       std::vector<GlyphQuad>& out);

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl, std::string path);
    std::unique_ptr<Impl> impl_;
    std::string path_{};
};

}  // namespace eng::render
