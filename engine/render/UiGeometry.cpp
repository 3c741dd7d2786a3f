/*
 * Turns the UI commands of a frame into one triangle list, split into batches that each share a
 * texture and a clip. build() walks the commands in order, sending rects to a plain or a rounded
 * path and texts to their font for glyph quads. Each path calls beginBatch(), appends vertices and
 * indices, then raises the last batch's indexCount by what it added. That order matters, because a
 * new batch takes its firstIndex from the current size of the index array. The scratch members are
 * refilled for each rect or text, so their contents mean nothing between calls.
 */
#include "engine/render/UiGeometry.h"

#include "engine/render/Resources.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng::render {
namespace {

// A point on the border of the square [-1,1]^2 in the direction of `angle` (radians, y down).
glm::vec2 squareBorder(float angle) {
    glm::vec2 d(std::cos(angle), std::sin(angle));
    // The larger component is at least about 0.7, so the division is safe from zero. At 45 degrees
    // (0.707, 0.707) becomes the corner (1, 1).
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

bool sameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

// Clamping first keeps values outside 0..1 from wrapping in the byte: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Sizes the table in quarterCircle(), so the step count passed there must not exceed it;
// appendRounded() clamps to it.
constexpr int kMaxCornerSteps = 8;

// Unit directions of a quarter circle in `steps` segments, from 0 to 90 degrees: made once per
// count, as every rounded rect of every frame walks them.
const std::vector<glm::vec2>& quarterCircle(int steps) {
    static std::vector<glm::vec2> tables[kMaxCornerSteps + 1];
    std::vector<glm::vec2>& t = tables[steps];
    // Both ends are included, so a table has steps + 1 entries: 2 steps give 0, 45 and 90 degrees.
    // Zero steps would divide by zero.
    if (t.empty())
        for (int s = 0; s <= steps; ++s) {
            float a = glm::half_pi<float>() * float(s) / float(steps);
            t.emplace_back(std::cos(a), std::sin(a));
        }
    return t;
}

}  // namespace

void buildRectGeometry(const UiRect& r, std::vector<glm::vec2>& positions, std::vector<glm::vec2>& uvs,
                       std::vector<uint32_t>& indices) {
    const Rect& q = r.rect;
    if (q.w <= 0 || q.h <= 0) return;
    // Taken before any vertex is appended: the indices below are written first and point at
    // vertices that the last loop adds.
    uint32_t base = uint32_t(positions.size());
    float amount = std::clamp(r.fillAmount, 0.0f, 1.0f);
    // Positions in rect fractions: fx 0 at the left, fy 0 at the top.
    std::vector<glm::vec2> local;
    // Corners run top left, top right, bottom right, bottom left. The call replaces `local`, so a
    // rect gets one quad at most.
    auto quad = [&](float x0, float y0, float x1, float y1) {
        local = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    switch (r.fill) {
        case FillMethod::None: quad(0, 0, 1, 1); break;
        // Origin 1 fills from the right edge, any other from the left: an amount of 0.25 covers fx
        // 0.75 to 1 or 0 to 0.25.
        case FillMethod::Horizontal:
            if (amount <= 0) return;
            if (r.fillOrigin == 1)
                quad(1 - amount, 0, 1, 1);
            else
                quad(0, 0, amount, 1);
            break;
        // Origin 1 hangs the fill from the top; otherwise it rises from the bottom, so 0.25 covers
        // fy 0.75 to 1.
        case FillMethod::Vertical:
            if (amount <= 0) return;
            if (r.fillOrigin == 1)
                quad(0, 0, 1, amount);
            else
                quad(0, 1 - amount, 1, 1);
            break;
        case FillMethod::Radial360: {
            if (amount <= 0) return;
            if (amount >= 1) {
                quad(0, 0, 1, 1);
                break;
            }
            // Angles in the unit square (y down, increasing clockwise on screen).
            static constexpr float kStart[4] = {90.0f, 0.0f, 270.0f, 180.0f};  // bottom right top left
            float start = glm::radians(kStart[std::clamp(r.fillOrigin, 0, 3)]);
            float sweep = amount * glm::two_pi<float>() * (r.fillClockwise ? 1.0f : -1.0f);
            // Sorting the ends lets the fan walk upwards in angle for both directions. Origin 2,
            // clockwise, amount 0.25 gives 270 to 360 degrees.
            float a0 = std::min(start, start + sweep), a1 = std::max(start, start + sweep);
            std::vector<float> angles{a0};
            // Corners at 45 + 90k degrees strictly inside (a0, a1).
            float quarter = glm::half_pi<float>();
            // Finds the first corner past a0. For 270 to 360 degrees, (270 - 45) / 90 = 2.5,
            // floored plus one is 3, so c starts at 45 + 270 = 315, the top right corner. Without
            // the corner points the fan would cut straight across them.
            float k = std::floor((a0 - quarter * 0.5f) / quarter) + 1;
            for (float c = quarter * 0.5f + k * quarter; c < a1; c += quarter)
                if (c > a0) angles.push_back(c);
            angles.push_back(a1);
            // The centre is vertex 0 of the fan, and the border points follow, mapped from [-1,1]
            // to rect fractions. The example above yields (0.5, 0), (1, 0) and (1, 0.5): the top
            // right quarter.
            local.push_back({0.5f, 0.5f});
            for (float a : angles) local.push_back(squareBorder(a) * 0.5f + 0.5f);
            for (uint32_t i = 1; i + 1 < uint32_t(local.size()); ++i)
                indices.insert(indices.end(), {base, base + i, base + i + 1});
            break;
        }
    }
    float rad = glm::radians(r.rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    glm::vec2 centre(q.x + q.w * 0.5f, q.y + q.h * 0.5f);
    for (glm::vec2 f : local) {
        glm::vec2 p(q.x + f.x * q.w, q.y + f.y * q.h);
        // Rotation works on pixel offsets, not fractions, so a rect that is not square keeps its
        // shape. Positive angles turn counter-clockwise on screen: at 90 degrees a point right of
        // the centre moves above it.
        if (r.rotation != 0.0f) {
            glm::vec2 d = p - centre;
            p = centre + glm::vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
        }
        positions.push_back(p);
        // The UV comes from the unrotated fraction, so the image turns with the rect and a partial
        // fill crops it instead of squeezing it. The top edge takes uv.w and the bottom uv.y.
        uvs.push_back({r.uv.x + f.x * (r.uv.z - r.uv.x), r.uv.w - f.y * (r.uv.w - r.uv.y)});
    }
}

void UiGeometry::clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    rects = texts = glyphs = 0;
}

void UiGeometry::beginBatch(const UiTextureRef& tex, const std::optional<Rect>& clip) {
    // Only the last batch is a candidate: joining an earlier one would change the draw order of
    // overlapping elements.
    if (!batches.empty() && batches.back().texture == tex && sameClip(batches.back().clip, clip)) return;
    if (!batches.empty() && batches.back().indexCount == 0) batches.pop_back();
    UiBatch b;
    b.texture = tex;
    b.clip = clip;
    b.firstIndex = uint32_t(indices.size());
    batches.push_back(b);
}

void UiGeometry::addRect(const UiRect& rect, TextureHandle texture) {
    appendRect(rect, {UiTextureRef::Kind::Texture, texture, 0}, false);
}

void UiGeometry::addSolidRect(const UiRect& rect, int page) {
    // The texture handle stays empty, as in addText(), so that the two references compare equal
    // and can share a batch.
    appendRect(rect, {UiTextureRef::Kind::GlyphPage, {}, page}, true);
}

void UiGeometry::appendRect(const UiRect& rect, const UiTextureRef& tex, bool solid) {
    if (rect.color.a <= 0.0f) return;
    bool rounded = rect.radius > 0 || rect.feather > 0;
    // The rounded path gives all its vertices one solid UV, so a rect with its own texture cannot
    // use it. Vertical and radial fills take the plain path too.
    if (rounded && (solid || rect.texture.isNone()) && rect.fill != FillMethod::Vertical &&
        rect.fill != FillMethod::Radial360) {
        appendRounded(rect, tex);
        return;
    }
    pos_.clear();
    uv_.clear();
    idx_.clear();
    buildRectGeometry(rect, pos_, uv_, idx_);
    // Leaving before the count and beginBatch() means a rect with nothing to show adds no batch.
    if (idx_.empty()) return;
    ++rects;
    beginBatch(tex, rect.clip);
    uint32_t base = uint32_t(vertices.size());
    uint8_t c[4] = {toByte(rect.color.r), toByte(rect.color.g), toByte(rect.color.b), toByte(rect.color.a)};
    if (solid) uv_.assign(pos_.size(), glm::vec2(GlyphAtlas::kSolidUv));
    for (size_t i = 0; i < pos_.size(); ++i)
        vertices.push_back({pos_[i].x, pos_[i].y, uv_[i].x, uv_[i].y, c[0], c[1], c[2], c[3]});
    // The scratch indices start at 0 for each rect, so they are shifted to where its vertices
    // begin in the shared array.
    for (uint32_t i : idx_) indices.push_back(base + i);
    batches.back().indexCount += uint32_t(idx_.size());
}

void UiGeometry::appendRounded(const UiRect& rect, const UiTextureRef& tex) {
    Rect q = rect.rect;
    // The fill trims the rect before the corners are placed, so the shortened bar is rounded at
    // both ends. With width 200, amount 0.25 and origin 1, x moves by 150 and the width becomes
    // 50.
    if (rect.fill == FillMethod::Horizontal) {
        float amount = std::clamp(rect.fillAmount, 0.0f, 1.0f);
        if (rect.fillOrigin == 1) q.x += q.w * (1 - amount);
        q.w *= amount;
    }
    if (q.w <= 0 || q.h <= 0) return;
    // Corner centres sit `d` in from the edges; the solid core ends half the feather inside the
    // rect's edge and fades to nothing half the feather outside it, so edges stay smooth.
    float feather = std::max(rect.feather, 1.0f);
    float half = std::min(q.w, q.h) * 0.5f;
    // Limited to half the shorter side so the corner centres cannot cross. A 100 by 40 rect with
    // radius 10 and feather 1 gets d = 10, inner 9.5 and outer 10.5.
    float d = std::min(std::max(rect.radius, feather * 0.5f), half);
    float inner = std::max(d - feather * 0.5f, 0.0f), outer = d + feather * 0.5f;
    // About one segment per 4 pixels of outer radius: 10.5 gives 2 steps, 25 gives 6.
    int steps = std::clamp(int(outer / 4.0f), 2, kMaxCornerSteps);
    const std::vector<glm::vec2>& arc = quarterCircle(steps);
    glm::vec2 centres[4] = {
        {q.x + q.w - d, q.y + q.h - d}, {q.x + d, q.y + q.h - d}, {q.x + d, q.y + d}, {q.x + q.w - d, q.y + d}};
    ++rects;
    beginBatch(tex, rect.clip);
    auto base = uint32_t(vertices.size());
    const auto n = uint32_t(steps + 1), ring = 4 * n;
    uint8_t c[4] = {toByte(rect.color.r), toByte(rect.color.g), toByte(rect.color.b), toByte(rect.color.a)};
    constexpr float uv = GlyphAtlas::kSolidUv;
    // Layout: the four corner centres, then an inner and an outer vertex for each ring position.
    // With 2 steps, n is 3 and ring 12, making 28 vertices. `v` points into the array, so it must
    // not grow while being filled.
    vertices.resize(base + 4 + 2 * ring);
    UiVertex* v = &vertices[base];
    for (glm::vec2 p : centres) *v++ = {p.x, p.y, uv, uv, c[0], c[1], c[2], c[3]};
    // Corners in screen order: bottom right, bottom left, top left, top right (y down); each
    // quarter turns the arc by 90 degrees.
    for (int k = 0; k < 4; ++k)
        for (glm::vec2 a : arc) {
            glm::vec2 dir = k == 0 ? a : k == 1 ? glm::vec2(-a.y, a.x) : k == 2 ? -a : glm::vec2(a.y, -a.x);
            glm::vec2 in = centres[k] + dir * inner, out = centres[k] + dir * outer;
            *v++ = {in.x, in.y, uv, uv, c[0], c[1], c[2], c[3]};
            *v++ = {out.x, out.y, uv, uv, c[0], c[1], c[2], 0};
        }
    // The core as the rect between the corner centres, a strip along each edge and a small fan
    // in each corner: no triangle reaches across the panel, which a tiled rasteriser would visit
    // in every tile it spans.
    const uint32_t first = uint32_t(indices.size());
    // Must equal what the tri() calls write: core, edge strips, corner fans, then feather. With 2
    // steps that is 6 + 24 + 24 + 72 = 126.
    indices.resize(first + 6 + 4 * 6 + 4 * steps * 3 + ring * 6);
    uint32_t* i = &indices[first];
    auto tri = [&i](uint32_t a, uint32_t b, uint32_t d) {
        *i++ = a;
        *i++ = b;
        *i++ = d;
    };
    // The outer partner of an inner vertex is the next index. The modulo closes the ring, joining
    // the last corner to the first.
    auto inner_ = [&](uint32_t r) { return base + 4 + 2 * (r % ring); };
    tri(base, base + 1, base + 2);
    tri(base, base + 2, base + 3);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t centre = base + k, next = base + (k + 1) % 4;
        for (uint32_t s = 0; s + 1 < n; ++s) tri(centre, inner_(k * n + s), inner_(k * n + s + 1));
        // The edge strip joins this corner's last inner point to the next corner's first, using
        // both centres.
        const uint32_t last = inner_(k * n + n - 1), start = inner_((k + 1) * n);
        tri(centre, last, start);
        tri(centre, start, next);
    }
    // Ring positions cover the straight edges as well as the corners, so one loop fades the whole
    // outline from full alpha to 0.
    for (uint32_t r = 0; r < ring; ++r) {
        const uint32_t in0 = inner_(r), out0 = in0 + 1, in1 = inner_(r + 1), out1 = in1 + 1;
        tri(in0, out0, out1);
        tri(in0, out1, in1);
    }
    batches.back().indexCount += uint32_t(i - &indices[first]);
}

void UiGeometry::addText(const UiText& text, Font& font) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    quads_.clear();
    font.placeGlyphs(text.text, text.rect.x, text.rect.y, text.rect.w, text.rect.h, text.style, quads_);
    ++texts;
    uint8_t c[4] = {toByte(text.color.r), toByte(text.color.g), toByte(text.color.b), toByte(text.color.a)};
    for (const GlyphQuad& g : quads_) {
        // Checked per glyph, since the glyphs of one text may lie on different atlas pages;
        // neighbours on the same page stay in one batch.
        beginBatch({UiTextureRef::Kind::GlyphPage, {}, g.page}, text.clip);
        uint32_t base = uint32_t(vertices.size());
        vertices.push_back({g.x0, g.y0, g.u0, g.v0, c[0], c[1], c[2], c[3]});
        vertices.push_back({g.x1, g.y0, g.u1, g.v0, c[0], c[1], c[2], c[3]});
        vertices.push_back({g.x1, g.y1, g.u1, g.v1, c[0], c[1], c[2], c[3]});
        vertices.push_back({g.x0, g.y1, g.u0, g.v1, c[0], c[1], c[2], c[3]});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        batches.back().indexCount += 6;
        ++glyphs;
    }
}

void UiGeometry::build(const Frame& frame, RenderResources& resources) {
    clear();
    const GlyphAtlas& atlas = resources.glyphAtlas();
    for (const UiCommand& cmd : frame.ui) {
        if (cmd.kind == UiCommand::Kind::Rect) {
            // A command whose index is out of range is skipped, and the rest still draw.
            if (cmd.index >= frame.uiRects.size()) continue;
            const UiRect& r = frame.uiRects[cmd.index];
            if (resources.texture(r.texture) && r.texture != resources.whiteTexture()) {
                addRect(r, r.texture);
            } else if (atlas.pageCount() > 0) {
                // The page of the text before it, if any, so the two stay one batch.
                bool afterText = !batches.empty() && batches.back().texture.kind == UiTextureRef::Kind::GlyphPage;
                // A preceding solid rect counts as well, because it also uses a glyph page. With
                // no such batch before it, the rect takes the newest index, pageCount() - 1.
                addSolidRect(r, afterText ? batches.back().texture.page : atlas.pageCount() - 1);
            } else {
                addRect(r, resources.whiteTexture());
            }
        } else {
            if (cmd.index >= frame.uiTexts.size()) continue;
            const UiText& t = frame.uiTexts[cmd.index];
            // Text whose font handle finds no font is left out.
            if (Font* f = resources.font(t.font)) addText(t, *f);
        }
    }
    if (!batches.empty() && batches.back().indexCount == 0) batches.pop_back();
}

}  // namespace eng::render
