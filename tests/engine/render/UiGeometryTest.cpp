/*
 * Tests how UI rectangles and text become triangles and draw batches. The fill tests pass one
 * UiRect at a time to buildRectGeometry and mostly judge the result by area, extent or centroid,
 * so the triangulation may change as long as the covered region does not. The batch and rounding
 * tests fill a Frame, run UiGeometry::build over it with a resource store, and read back the
 * vertices, indices and batches. Screen y runs down throughout, so a larger y is nearer the
 * bottom.
 */
#include "engine/render/Resources.h"
#include "engine/render/UiGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace eng::render;

namespace {

// Takes the output of one buildRectGeometry call and measures it. Each three entries of idx name
// the corners of a triangle in pos, and uv runs parallel to pos.
struct Geometry {
    std::vector<glm::vec2> pos, uv;
    std::vector<uint32_t> idx;
    // Sums half the absolute cross product of two edges per triangle, so winding doesn't matter.
    // Triangles that overlap are counted twice, which would show up as too much coverage. Writing
    // the loop test as i + 2 < size keeps it from wrapping round when idx is empty; the area is
    // then 0.
    float area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec2 p = pos[idx[i]], q = pos[idx[i + 1]], r = pos[idx[i + 2]];
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    // Averages the triangle centres with their areas as weights, so the way a shape is cut up
    // doesn't move the result. It divides by the total area, so call it only for geometry that
    // covers something.
    glm::vec2 centroid() const {  // area-weighted
        glm::vec2 c(0);
        float total = 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            glm::vec2 p = pos[idx[i]], q = pos[idx[i + 1]], r = pos[idx[i + 2]];
            float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
            c += (p + q + r) / 3.0f * a;
            total += a;
        }
        return c / total;
    }
};

Geometry build(const UiRect& r) {
    Geometry g;
    buildRectGeometry(r, g.pos, g.uv, g.idx);
    return g;
}

// The meaning of origin depends on the fill method. In the tests below, 0 is the left and 1 the
// right for Horizontal, 0 is the bottom for Vertical, and for Radial360 0 is the bottom and 2 the
// top.
UiRect rect(float x, float y, float w, float h, FillMethod fill = FillMethod::None, float amount = 1, int origin = 0) {
    UiRect r;
    r.rect = {x, y, w, h};
    r.fill = fill;
    r.fillAmount = amount;
    r.fillOrigin = origin;
    return r;
}

// The part of the whole rect that is drawn, from 0 to 1, to be compared directly with the fill
// amount.
float coverage(const UiRect& r) { return build(r).area() / (r.rect.w * r.rect.h); }

}  // namespace

TEST(UiFill, PlainRectIsTwoTrianglesCoveringIt) {
    Geometry g = build(rect(10, 20, 100, 50));
    EXPECT_EQ(g.idx.size(), 6u);
    EXPECT_FLOAT_EQ(g.area(), 5000.0f);
    // Top-left corner samples the top-left of the picture: u0 and v1 (v0 is the bottom).
    EXPECT_EQ(g.pos[0], glm::vec2(10, 20));
    EXPECT_EQ(g.uv[0], glm::vec2(0, 1));
}

TEST(UiFill, HorizontalCoversTheFractionFromItsOrigin) {
    for (float a : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f})
        EXPECT_NEAR(coverage(rect(0, 0, 200, 40, FillMethod::Horizontal, a)), a, 1e-5f);
    // A quarter of 200 is 50, so the strip runs from x = 0 to 50 and shows only the first quarter
    // of the picture.
    Geometry left = build(rect(0, 0, 200, 40, FillMethod::Horizontal, 0.25f, 0));
    float maxX = 0, maxU = 0;
    for (size_t i = 0; i < left.pos.size(); ++i)
        maxX = std::max(maxX, left.pos[i].x), maxU = std::max(maxU, left.uv[i].x);
    EXPECT_FLOAT_EQ(maxX, 50.0f);
    EXPECT_FLOAT_EQ(maxU, 0.25f);  // the picture is cropped, not squeezed
    // From the other side the same quarter starts at 200 - 50 = 150.
    Geometry right = build(rect(0, 0, 200, 40, FillMethod::Horizontal, 0.25f, 1));
    float minX = 1e9f;
    for (const glm::vec2& p : right.pos) minX = std::min(minX, p.x);
    EXPECT_FLOAT_EQ(minX, 150.0f);
    // Nothing to fill means no indices at all, rather than triangles of zero width.
    EXPECT_TRUE(build(rect(0, 0, 200, 40, FillMethod::Horizontal, 0.0f)).idx.empty());
}

TEST(UiFill, VerticalFillsFromTheBottom) {
    Geometry g = build(rect(0, 0, 40, 200, FillMethod::Vertical, 0.25f, 0));
    EXPECT_NEAR(g.area() / 8000.0f, 0.25f, 1e-5f);
    float minY = 1e9f;
    for (const glm::vec2& p : g.pos) minY = std::min(minY, p.y);
    // The bottom is at y = 200 and the filled part is 50 high, so its top edge lies at 150.
    EXPECT_FLOAT_EQ(minY, 150.0f);
}

TEST(UiFill, RadialCoversSymmetricFractionsExactly) {
    // The wide rect shows that the sweep is stretched with the rect. For 300 by 100 and an amount
    // of 0.125 from the bottom, the edge must go through the corner: that triangle is 150 * 50 / 2
    // = 3750, an eighth of 30000. A true 45 degree edge would cover only 50 * 50 / 2 = 1250.
    for (float w : {100.0f, 300.0f}) {  // square and not
        for (float a : {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f})
            for (int origin = 0; origin < 4; ++origin)
                for (bool cw : {true, false}) {
                    UiRect r = rect(0, 0, w, 100, FillMethod::Radial360, a, origin);
                    r.fillClockwise = cw;
                    EXPECT_NEAR(coverage(r), a, 1e-4f) << "amount " << a << " origin " << origin << " width " << w;
                }
    }
    EXPECT_TRUE(build(rect(0, 0, 100, 100, FillMethod::Radial360, 0.0f)).idx.empty());
}

TEST(UiFill, RadialGrowsWithTheAmount) {
    float last = 0;
    // Small steps all the way round catch a sweep that stalls or jumps back where it passes a
    // corner. It starts at 1, since an amount of 0 draws nothing and could not exceed the starting
    // value.
    for (int i = 1; i <= 100; ++i) {
        float c = coverage(rect(0, 0, 100, 100, FillMethod::Radial360, float(i) / 100.0f, 2));
        EXPECT_GT(c, last);
        last = c;
    }
    EXPECT_NEAR(last, 1.0f, 1e-5f);
}

TEST(UiFill, RadialClockwiseFromTheBottomFillsTheBottomLeftQuarterFirst) {
    // Screen y runs down: "bottom" is +y. Clockwise from the bottom goes left first.
    Geometry g = build(rect(0, 0, 100, 100, FillMethod::Radial360, 0.25f, 0));
    // The filled quarter is the square from x 0 to 50 and y 50 to 100, so its centroid is near
    // (25, 75). The anticlockwise fill below mirrors it to (75, 75).
    glm::vec2 c = g.centroid();
    EXPECT_LT(c.x, 50.0f);
    EXPECT_GT(c.y, 50.0f);
    UiRect ccw = rect(0, 0, 100, 100, FillMethod::Radial360, 0.25f, 0);
    ccw.fillClockwise = false;
    glm::vec2 d = build(ccw).centroid();
    EXPECT_GT(d.x, 50.0f);
    EXPECT_GT(d.y, 50.0f);
    // From the top, clockwise: the top-right quarter.
    glm::vec2 t = build(rect(0, 0, 100, 100, FillMethod::Radial360, 0.25f, 2)).centroid();
    // Here the quarter is centred near (75, 25).
    EXPECT_GT(t.x, 50.0f);
    EXPECT_LT(t.y, 50.0f);
}

TEST(UiFill, RotationTurnsTheRectAboutItsCentre) {
    UiRect r = rect(0, 0, 100, 50);
    // The angle is in degrees. Turned about its centre (50, 25), the 100 by 50 rect becomes 50
    // wide and 100 high, spanning x from 25 to 75, while its area stays 5000.
    r.rotation = 90;
    Geometry g = build(r);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const glm::vec2& p : g.pos)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    EXPECT_NEAR(x1 - x0, 50, 1e-3f);
    EXPECT_NEAR(y1 - y0, 100, 1e-3f);
    EXPECT_NEAR((x0 + x1) / 2, 50, 1e-3f);
    EXPECT_NEAR(g.area(), 5000, 1e-2f);
    // Counter-clockwise on screen: the right edge's middle goes to the top.
    UiRect fill = rect(0, 0, 100, 100, FillMethod::Horizontal, 0.1f, 1);  // a strip at the right
    fill.rotation = 90;
    // The strip's middle goes from (95, 50) to (50, 5). The turn is about the centre of the whole
    // rect; about the strip's own centre it would have stayed at x = 95.
    glm::vec2 c = build(fill).centroid();
    EXPECT_LT(c.y, 20.0f);
    EXPECT_NEAR(c.x, 50.0f, 1e-3f);
}

TEST(UiBatches, BreakWhereTheTextureOrClipChanges) {
    RenderResources res;
    TextureHandle tex = res.addTexture(Image(2, 2, 0xff0000ffu));
    Frame f;
    f.addUiRect(rect(0, 0, 10, 10));
    f.addUiRect(rect(20, 0, 10, 10));  // same white texture: same batch
    UiRect textured = rect(40, 0, 10, 10);
    textured.texture = tex;
    f.addUiRect(textured);
    UiRect clipped = rect(60, 0, 10, 10);
    clipped.texture = tex;
    // The texture is the same as before and the rect lies wholly inside the clip, so only the
    // change of clip can start the third batch.
    clipped.clip = Rect{0, 0, 100, 100};
    f.addUiRect(clipped);
    UiRect invisible = rect(80, 0, 10, 10);
    invisible.color.a = 0;
    f.addUiRect(invisible);
    UiGeometry g;
    g.build(f, res);
    // The rect with zero alpha is dropped before it is counted or batched, which leaves four rects
    // and 4 * 4 = 16 vertices.
    EXPECT_EQ(g.rects, 4);
    ASSERT_EQ(g.batches.size(), 3u);
    EXPECT_EQ(g.batches[0].indexCount, 12u);
    EXPECT_EQ(g.batches[1].texture.texture, tex);
    EXPECT_TRUE(g.batches[2].clip.has_value());
    EXPECT_EQ(g.vertices.size(), 16u);
}

TEST(UiBatches, PlainRectsJoinTheTextOfTheirAtlasPage) {
    if (!std::filesystem::exists(RenderResources::kDefaultFontPath)) GTEST_SKIP() << "no DejaVu Sans";
    RenderResources res;
    TextureHandle tex = res.addTexture(Image(2, 2, 0xff0000ffu));
    Frame f;
    f.addUiRect(rect(0, 0, 10, 10));  // no glyph page yet: the white texture
    // The first panel comes before any label has brought in a glyph page, so it joins the leading
    // rect in the white batch; the later two can use the page of the label before them. If panels
    // always used the white texture, panels and labels would alternate and the frame would take
    // seven batches instead of three.
    for (int i = 0; i < 3; ++i) {     // panels with labels, as a menu lays them out
        f.addUiRect(rect(0, 20 + float(i) * 40, 100, 30));
        f.addUiText(UiText{.text = "Item", .rect = {0, 20 + float(i) * 40, 100, 30}});
    }
    UiRect picture = rect(0, 200, 10, 10);
    picture.texture = tex;
    f.addUiRect(picture);
    UiGeometry g;
    g.build(f, res);
    ASSERT_EQ(g.batches.size(), 3u);
    EXPECT_EQ(g.batches[0].texture.texture, res.whiteTexture());
    EXPECT_EQ(g.batches[0].indexCount, 12u) << "the rects before any page";
    EXPECT_EQ(g.batches[1].texture.kind, UiTextureRef::Kind::GlyphPage);
    EXPECT_EQ(g.batches[1].indexCount, 6u * (4 * 3 + 2));  // three labels and the two panels between them
    EXPECT_EQ(g.batches[2].texture.texture, tex);
    // A panel drawn from the page samples only its solid block.
    uint32_t panel = g.indices[g.batches[1].firstIndex + 6 * 4];
    // The page batch opens with the first label, four glyphs of six indices each, so the index
    // read above is the first one of the second panel, whose four vertices follow one another.
    for (uint32_t v = panel; v < panel + 4; ++v) {
        EXPECT_FLOAT_EQ(g.vertices[v].u, GlyphAtlas::kSolidUv);
        EXPECT_FLOAT_EQ(g.vertices[v].v, GlyphAtlas::kSolidUv);
    }
}

// A rounded panel and its soft shadow: the solid core stays inside the rect with its corners cut
// by the radius, and the edge fades to nothing just outside it; a shortened fill stays rounded.
TEST(UiRounded, CornersAreCutAndTheEdgeFadesOutsideTheRect) {
    struct Case {
        const char* name;
        float radius, feather, fillAmount;
    };
    for (const Case& c : {Case{"panel", 20, 0, 1}, Case{"shadow", 10, 24, 1}, Case{"half bar", 20, 0, 0.5f}}) {
        SCOPED_TRACE(c.name);
        RenderResources res;
        Frame f;
        UiRect r = rect(100, 100, 200, 80, c.fillAmount < 1 ? FillMethod::Horizontal : FillMethod::None, c.fillAmount);
        r.radius = c.radius;
        r.feather = c.feather;
        f.addUiRect(r);
        UiGeometry g;
        g.build(f, res);
        ASSERT_FALSE(g.vertices.empty());
        // The soft edge lies across the border, half inside and half outside, and is at least one
        // pixel wide. A feather of 0 thus reaches half a pixel out and one of 24 reaches 12. The
        // half bar is 100 wide, so its right limit moves in with the fill.
        float width = 200 * c.fillAmount, reach = std::max(c.feather, 1.0f) * 0.5f + 1e-3f;
        for (const UiVertex& v : g.vertices) {
            EXPECT_GE(v.x, 100 - reach);
            EXPECT_LE(v.x, 100 + width + reach);
            EXPECT_GE(v.y, 100 - reach);
            EXPECT_LE(v.y, 180 + reach);
            // The corner itself is never solid: the radius rounds it away.
            if (v.a == 255) {
                // An arc of radius r passes about 0.41 r from the square corner it replaces, so
                // 0.3 r leaves some slack yet still fails for a corner that was never cut.
                EXPECT_GT(glm::length(glm::vec2(v.x, v.y) - glm::vec2(100, 100)), c.radius * 0.3f);
            }
        }
        bool faded = std::any_of(g.vertices.begin(), g.vertices.end(), [](const UiVertex& v) { return v.a == 0; });
        EXPECT_TRUE(faded) << "a smooth edge around the solid core";
    }
}
