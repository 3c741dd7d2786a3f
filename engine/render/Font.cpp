/*
 * Turns UTF-8 text into positioned, textured quads with FreeType. layout splits the text into
 * lines of byte ranges and widths; placeGlyphs calls it, aligns the lines in a box and emits a
 * quad for each glyph that has a bitmap. Glyph metrics are cached per whole pixel size when first
 * measured, while bitmaps are rendered and packed into the atlas only when first placed, so
 * measuring leaves the atlas alone. All sizes share one FreeType face, so the wanted pixel size
 * has to be selected before glyphs or kerning are read from it.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace eng::render {

// Decodes the code point at pos, which must be below s.size(), and moves pos past it. Malformed
// input gives U+FFFD and still advances at least one byte, so a loop over the text always ends.
uint32_t decodeUtf8(std::string_view s, size_t& pos) {
    constexpr uint32_t kBad = 0xFFFD;
    auto byte = [&](size_t i) { return uint8_t(s[i]); };
    uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    uint32_t cp;
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07;
    else {
        ++pos;
        return kBad;
    }
    // The last byte needed is at pos + extra, so that index must exist: a three-byte lead at pos 0
    // of a two-byte string gives 0 + 2 >= 2. Only the lead is skipped, and decoding resumes at the
    // byte after it.
    if (pos + size_t(extra) >= s.size()) {  // truncated sequence
        ++pos;
        return kBad;
    }
    for (int i = 1; i <= extra; ++i) {
        uint8_t b = byte(pos + size_t(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kBad;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest code point allowed for each number of extra bytes, which rejects overlong
    // forms: C0 80 decodes to 0, below 0x80. By this point the sequence is well formed, so it is
    // consumed whole and yields a single U+FFFD if its value is refused.
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    pos += size_t(extra) + 1;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
    return cp;
}

size_t countCodepoints(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) decodeUtf8(text, pos);
    return n;
}

// ---------------------------------------------------------------------------------------------
bool GlyphAtlas::allocate(int w, int h, int& pageIndex, int& x, int& y) {
    // Packs bitmaps left to right on shelves, one texel apart, each new shelf starting below the
    // tallest bitmap of the last. Only the newest page is tried, so room left on older pages is
    // not used again. A bitmap that cannot fit a page with a one-texel border is refused before
    // any page is added.
    if (w + 2 > kPageSize || h + 2 > kPageSize) return false;
    auto tryPage = [&](Page& p) {
        if (p.cursorX + w + 1 > kPageSize) {  // next shelf
            p.cursorX = 1;
            p.cursorY += p.shelfHeight + 1;
            p.shelfHeight = 0;
        }
        if (p.cursorY + h + 1 > kPageSize) return false;
        x = p.cursorX;
        y = p.cursorY;
        p.cursorX += w + 1;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return true;
    };
    if (!pages_.empty() && tryPage(pages_.back())) {
        pageIndex = int(pages_.size()) - 1;
        return true;
    }
    pages_.emplace_back();
    pages_.back().pixels.assign(size_t(kPageSize) * kPageSize, 0);
    pageIndex = int(pages_.size()) - 1;
    // This block is written directly, not allocated, and tryPage does not reserve it, so a page's
    // starting cursor must already lie clear of it.
    const uint8_t solid[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    write(pageIndex, 0, 0, 3, 3, solid, 3);
    return tryPage(pages_.back());
}

void GlyphAtlas::write(int pageIndex, int x, int y, int w, int h, const uint8_t* src, int pitch) {
    Page& p = pages_[size_t(pageIndex)];
    // Copied row by row because pitch, the source's step between rows, can differ from w, and the
    // page has its own row length.
    for (int r = 0; r < h; ++r)
        std::memcpy(&p.pixels[size_t(y + r) * kPageSize + size_t(x)], src + ptrdiff_t(r) * pitch, size_t(w));
    ++p.revision;
    // Widens a half-open range of rows: a write at y 40 with h 10 turns rows 1 to 10 into 1 to 50.
    p.dirtyY0 = std::min(p.dirtyY0, y);
    p.dirtyY1 = std::max(p.dirtyY1, y + h);
}

// ---------------------------------------------------------------------------------------------
namespace {

struct Glyph {
    uint32_t index = 0;  // FreeType glyph index
    float advance = 0;
    int left = 0, top = 0, width = 0, height = 0;
    int page = -1, ax = 0, ay = 0;  // atlas place once rasterised
    // Set at the first attempt whatever its outcome. Together with page -1 it marks a glyph with
    // nothing to draw, such as a space, so it is not rendered again for every use.
    bool rasterised = false;
};

// ascii and others map a code point to its index in glyphs, with -1 for not loaded yet. Indices
// stay valid when glyphs grows and moves its elements; pointers would not.
struct SizeCache {
    FontMetrics metrics;
    std::array<int32_t, 128> ascii;
    std::unordered_map<uint32_t, int32_t> others;
    std::vector<Glyph> glyphs;
    SizeCache() { ascii.fill(-1); }
};

bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

}  // namespace

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    GlyphAtlas* atlas = nullptr;
    bool kerning = false;
    int currentPx = 0;
    // Indexed directly by pixel size; the clamp to 4..256 in pixelSize keeps the index within the
    // 257 slots.
    std::vector<std::unique_ptr<SizeCache>> sizes = std::vector<std::unique_ptr<SizeCache>>(257);

    // The face belongs to the library and so goes first. The null checks let load drop a partly
    // built Impl on failure.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    void setPx(int px) {
        if (px != currentPx) {
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(px));
            currentPx = px;
        }
    }

    SizeCache& size(int px) {
        auto& s = sizes[size_t(px)];
        if (!s) {
            s = std::make_unique<SizeCache>();
            setPx(px);
            const FT_Size_Metrics& m = face->size->metrics;
            // FreeType gives these in 26.6 fixed point, 64 units to the pixel: 1216 becomes 19.0.
            s->metrics.ascender = float(m.ascender) / 64.0f;
            s->metrics.descender = float(m.descender) / 64.0f;
            s->metrics.lineHeight = float(m.height) / 64.0f;
        }
        return *s;
    }

    // Loads metrics on first use, without a bitmap. The reference holds only until another glyph
    // is added to the same size, since push_back may move them all.
    Glyph& glyph(SizeCache& s, int px, uint32_t cp) {
        int32_t* slot;
        if (cp < 128)
            slot = &s.ascii[cp];
        else {
            auto [it, inserted] = s.others.try_emplace(cp, -1);
            slot = &it->second;
        }
        if (*slot < 0) {
            Glyph g;
            if (cp >= 0x20 && cp != 0x7F) {
                setPx(px);
                uint32_t lookup = cp == '\t' || cp == 0xA0 || cp == 0x3000 ? ' ' : cp;
                g.index = FT_Get_Char_Index(face, lookup);
                // The same light hinting target as in rasterise keeps the measured advance in step
                // with the drawn bitmap. If loading fails the advance stays 0.
                if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
                    g.advance = float(face->glyph->advance.x) / 64.0f;
                if (cp == '\t') g.advance *= 4;
            } else {
                g.rasterised = true;  // control characters take no room and draw nothing
            }
            *slot = int32_t(s.glyphs.size());
            s.glyphs.push_back(g);
        }
        return s.glyphs[size_t(*slot)];
    }

    void rasterise(Glyph& g, int px) {
        g.rasterised = true;
        setPx(px);
        if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return;
        const FT_Bitmap& bm = face->glyph->bitmap;
        if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        int page, x, y;
        // A bitmap too large for a page leaves page at -1: the glyph is not drawn but still
        // advances the pen.
        if (!atlas->allocate(int(bm.width), int(bm.rows), page, x, y)) return;
        // The bitmap sits in the face's single glyph slot, which the next FT_Load_Glyph
        // overwrites, so it is copied out now.
        atlas->write(page, x, y, int(bm.width), int(bm.rows), bm.buffer, bm.pitch);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.page = page;
        g.ax = x;
        g.ay = y;
    }

    float kern(int px, uint32_t left, uint32_t right) {
        // left and right are glyph indices, not code points. Callers pass 0 as left at the start
        // of a line, where there is no pair to kern.
        if (!kerning || left == 0 || right == 0) return 0.0f;
        setPx(px);
        FT_Vector d;
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &d) != 0) return 0.0f;
        return float(d.x) / 64.0f;
    }
};

Font::Font(std::unique_ptr<Impl> impl, std::string path) : impl_(std::move(impl)), path_(std::move(path)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, GlyphAtlas* atlas) {
    auto impl = std::make_unique<Impl>();
    impl->atlas = atlas;
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::error("FreeType cannot start");
        return nullptr;
    }
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        Log::error("cannot load font " + path);
        return nullptr;
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->kerning = FT_HAS_KERNING(impl->face);
    return std::unique_ptr<Font>(new Font(std::move(impl), path));
}

int Font::pixelSize(float size) {
    // Only NaN differs from itself; it is caught because lround has no defined result for it.
    if (!(size == size)) return 4;
    // Rounds to the nearest whole pixel, then clamps: 15.5 gives 16, 2 gives 4 and 300 gives 256.
    return std::clamp(int(std::lround(size)), 4, 256);
}

FontMetrics Font::metrics(float size) { return impl_->size(pixelSize(size)).metrics; }

float Font::measureWidth(std::string_view text, float size) { return layout(text, size, 0.0f).width; }

// Wraps greedily, one newline-separated paragraph per outer pass; a maxWidth of 0 or less turns
// wrapping off. Empty text still yields one empty line, and a trailing newline adds another.
TextBlock Font::layout(std::string_view text, float size, float maxWidth, float lineSpacing) {
    int px = pixelSize(size);
    SizeCache& sc = impl_->size(px);
    TextBlock block;
    block.metrics = sc.metrics;
    bool wrap = maxWidth > 0.0f;

    size_t pos = 0;
    while (true) {
        // One paragraph: [paraStart, first '\n' or end).
        uint32_t lineStart = uint32_t(pos);
        float lineWidth = 0;     // pen position on the current line
        bool inSpace = false;    // the previous code point was a space
        bool haveBreak = false;  // a space on this line to break at
        uint32_t breakBegin = 0, breakEnd = 0;
        float widthBeforeBreak = 0;  // line width up to the break's first space
        float widthAfterBreak = 0;   // width of what follows the break
        uint32_t prevIndex = 0;
        bool ended = false;
        while (true) {
            if (pos >= text.size()) {
                ended = true;
                break;
            }
            size_t cpStart = pos;
            uint32_t cp = decodeUtf8(text, pos);
            if (cp == '\n') break;
            // Takes no width, but may still lie inside a line's byte range, so placeGlyphs skips
            // it too.
            if (cp == '\r') continue;
            Glyph& g = impl_->glyph(sc, px, cp);
            float adv = g.advance + impl_->kern(px, prevIndex, g.index);
            prevIndex = g.index;
            if (isSpace(cp)) {
                if (!inSpace) {
                    widthBeforeBreak = lineWidth;
                    breakBegin = uint32_t(cpStart);
                }
                breakEnd = uint32_t(pos);
                haveBreak = true;
                inSpace = true;
                widthAfterBreak = 0;
                lineWidth += adv;
                continue;
            }
            inSpace = false;
            // Requiring a non-empty line lets a glyph wider than maxWidth stand alone instead of
            // breaking for ever.
            if (wrap && lineWidth + adv > maxWidth && lineWidth > 0.0f) {
                // With 10-wide glyphs, no kerning and maxWidth 50, "aaa bbb" overflows at the
                // second b (50 + 10). Bytes 0 to 3 go out with width 30, the next line starts at
                // byte 4, and it begins with the 10 already measured for the first b.
                if (haveBreak && breakBegin > lineStart) {
                    block.lines.push_back({lineStart, breakBegin, widthBeforeBreak});
                    lineStart = breakEnd;
                    lineWidth = widthAfterBreak;
                } else if (haveBreak) {  // only leading spaces before this word
                    lineStart = breakEnd;
                    lineWidth = widthAfterBreak;
                } else {  // one word longer than the line: break inside it
                    block.lines.push_back({lineStart, uint32_t(cpStart), lineWidth});
                    lineStart = uint32_t(cpStart);
                    lineWidth = 0;
                    widthAfterBreak = 0;
                }
                haveBreak = false;
                adv = g.advance;  // no kerning across a line break
            }
            lineWidth += adv;
            widthAfterBreak += adv;
        }
        // pos is just past the newline here, so pos - 1 leaves it out; at the end of the text
        // there is none to leave out.
        uint32_t lineEnd = uint32_t(ended ? text.size() : pos - 1);
        // Trailing spaces count neither in the width nor in the range, so they do not shift
        // centred or right-aligned lines.
        float width = inSpace ? widthBeforeBreak : lineWidth;
        uint32_t end = inSpace ? breakBegin : lineEnd;
        if (inSpace && breakBegin < lineStart) end = lineStart;
        block.lines.push_back({lineStart, std::max(end, lineStart), width});
        if (ended) break;
    }
    float step = sc.metrics.lineHeight * lineSpacing;
    for (const TextLine& l : block.lines) block.width = std::max(block.width, l.width);
    // Spacing applies between lines only: three lines of height 20 at spacing 1.5 take 2 * 30 + 20
    // = 80.
    block.height = block.lines.empty() ? 0.0f : step * float(block.lines.size() - 1) + sc.metrics.lineHeight;
    return block;
}

size_t Font::placeGlyphs(std::string_view text, float x, float y, float w, float h, const TextStyle& style,
                         std::vector<GlyphQuad>& out) {
    if (text.empty()) return 0;
    int px = pixelSize(style.size);
    // layout reads a width of 0 as no wrapping, so a box with no width is raised to 1 to keep
    // wrapping on.
    TextBlock block = layout(text, style.size, style.wrap ? std::max(w, 1.0f) : 0.0f, style.lineSpacing);
    SizeCache& sc = impl_->size(px);
    float step = sc.metrics.lineHeight * style.lineSpacing;
    float top = y;
    if (style.vAlign == VAlign::Middle)
        top = y + (h - block.height) * 0.5f;
    else if (style.vAlign == VAlign::Bottom)
        top = y + h - block.height;
    const float inv = 1.0f / float(GlyphAtlas::kPageSize);
    size_t before = out.size();
    for (size_t li = 0; li < block.lines.size(); ++li) {
        const TextLine& line = block.lines[li];
        float penX = x;
        if (style.hAlign == HAlign::Center)
            penX = x + (w - line.width) * 0.5f;
        else if (style.hAlign == HAlign::Right)
            penX = x + w - line.width;
        // The line's start and baseline snap to whole pixels; within the line the pen moves by
        // unrounded advances and kerning.
        penX = std::round(penX);
        float baseline = std::round(top + sc.metrics.ascender + step * float(li));
        uint32_t prevIndex = 0;
        size_t pos = line.begin;
        while (pos < line.end) {
            uint32_t cp = decodeUtf8(text, pos);
            if (cp == '\r' || cp == '\n') continue;
            Glyph& g = impl_->glyph(sc, px, cp);
            penX += impl_->kern(px, prevIndex, g.index);
            prevIndex = g.index;
            if (!g.rasterised) {
                impl_->rasterise(g, px);
            }
            if (g.page >= 0) {
                GlyphQuad q;
                q.x0 = penX + float(g.left);
                // top is measured upwards from the baseline while y grows downwards, hence the
                // subtraction.
                q.y0 = baseline - float(g.top);
                q.x1 = q.x0 + float(g.width);
                q.y1 = q.y0 + float(g.height);
                q.u0 = float(g.ax) * inv;
                q.v0 = float(g.ay) * inv;
                q.u1 = float(g.ax + g.width) * inv;
                q.v1 = float(g.ay + g.height) * inv;
                q.page = g.page;
                out.push_back(q);
            }
            // Applied even when no quad was emitted, so spaces still move the pen.
            penX += g.advance;
        }
    }
    return out.size() - before;
}

}  // namespace eng::render
