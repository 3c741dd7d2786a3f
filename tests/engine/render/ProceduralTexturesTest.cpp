#include "engine/render/Frame.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace eng::render;

namespace {

float lum(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return (float(p[0]) + float(p[1]) + float(p[2])) / (3 * 255.0f);
}

// Mean absolute step between neighbouring columns x and x+1 (wrapping at the right edge).
float columnStep(const Image& img, int x) {
    float sum = 0;
    for (int y = 0; y < img.height; ++y) sum += std::abs(lum(img, x, y) - lum(img, (x + 1) % img.width, y));
    return sum / float(img.height);
}
float rowStep(const Image& img, int y) {
    float sum = 0;
    for (int x = 0; x < img.width; ++x) sum += std::abs(lum(img, x, y) - lum(img, x, (y + 1) % img.height));
    return sum / float(img.width);
}

}  // namespace

// Every surface a material can name: square, a power of two (so it mipmaps), light enough for the
// material's colour to show through, with detail, and seamless: the step across the wrap is no
// bigger than the steps inside the picture.
TEST(ProceduralTextures, EveryNamedSurfaceIsLightDetailedAndTilesWithoutASeam) {
    ASSERT_EQ(proctex::generators().size(), 6u);
    for (const proctex::Generator& g : proctex::generators()) {
        SCOPED_TRACE(std::string(g.name));
        Image img = proctex::generate(g.name, 200);
        ASSERT_EQ(img.width, 256);
        ASSERT_EQ(img.height, 256);
        EXPECT_GT(g.repeatsPerMetre, 0.0f);
        double mean = 0, sq = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                float l = lum(img, x, y);
                mean += l;
                sq += double(l) * l;
            }
        const double n = double(img.width) * img.height;
        mean /= n;
        EXPECT_GT(mean, 0.7) << "too dark to tint";
        EXPECT_GT(sq / n - mean * mean, 1e-4) << "flat";
        float maxInside = 0, maxInsideRows = 0;
        for (int i = 0; i < img.width - 1; ++i) {
            maxInside = std::max(maxInside, columnStep(img, i));
            maxInsideRows = std::max(maxInsideRows, rowStep(img, i));
        }
        EXPECT_LE(columnStep(img, img.width - 1), maxInside + 1e-3f) << "a seam where it repeats across";
        EXPECT_LE(rowStep(img, img.height - 1), maxInsideRows + 1e-3f) << "a seam where it repeats down";
    }
}

TEST(ProceduralTextures, ResourcesMakeEachNameOnceAndRefuseUnknownOnes) {
    RenderResources res;
    TextureHandle wood = res.proceduralTexture("wood");
    ASSERT_TRUE(wood);
    EXPECT_EQ(res.proceduralTexture("wood"), wood);
    const Texture* t = res.texture(wood);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->sampling.repeat);
    EXPECT_TRUE(t->sampling.mipmaps);
    EXPECT_TRUE(t->sampling.linear);
    EXPECT_NE(res.proceduralTexture("tiles"), wood);
    EXPECT_FALSE(res.proceduralTexture("marble"));
    EXPECT_TRUE(proctex::generate("marble").isEmpty());
    EXPECT_EQ(proctex::find("marble"), nullptr);
}

// The shadow camera moves in whole texels of its map, so shadow edges do not crawl as the camera
// glides; and it follows the camera's view down to the ground.
TEST(ShadowCamera, MovesInWholeTexelsAndCentresWhereTheViewMeetsTheGround) {
    DirectionalLight sun;
    sun.direction = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.4f));
    ShadowSettings s;
    const float texel = 2 * s.radius / float(s.mapSize);
    const ShadowView a = shadowView(sun, s, {1, 0, 2});
    for (float step : {0.001f, 0.004f, 0.013f, 0.3f, 2.5f}) {
        SCOPED_TRACE(step);
        const ShadowView b = shadowView(sun, s, glm::vec3(1 + step, 0, 2 + step * 0.5f));
        EXPECT_EQ(a.projection, b.projection);
        for (int axis = 0; axis < 2; ++axis) {
            const float moved = (b.view[3][axis] - a.view[3][axis]) / texel;
            EXPECT_NEAR(moved, std::round(moved), 1e-2f);
        }
    }
    // Looking down from 5 m at 45 degrees: the view meets the ground 5 m ahead.
    const glm::vec3 forward = glm::normalize(glm::vec3(0, -1, 1));
    const glm::vec3 focus = shadowFocus(s, {0, 5, 0}, forward);
    EXPECT_NEAR(focus.y, 0.0f, 1e-4f);
    EXPECT_NEAR(focus.z, 5.0f, 1e-4f);
    // Looking level or up, or at ground beyond reach: the fixed distance along the view.
    const glm::vec3 level = shadowFocus(s, {0, 5, 0}, {0, 0, 1});
    EXPECT_NEAR(level.z, s.focusDistance, 1e-4f);
    const glm::vec3 far = shadowFocus(s, {0, 500, 0}, forward);
    EXPECT_NEAR(glm::length(far - glm::vec3(0, 500, 0)), s.focusDistance, 1e-3f);
}
