// Runs inside Xvfb (CTest starts it with xvfb-run): a real window, GL through llvmpipe.
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace eng::render;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb pixel(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}
::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}
int to255(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

class GlRendering : public ::testing::TestWithParam<GlProfile> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run through CTest, which starts Xvfb)";
        WindowOptions o;
        o.vsync = false;
        o.profile = GetParam();
        window = Window::create(o);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        renderer = std::make_unique<GlRenderer>(res);
        ASSERT_TRUE(renderer->isReady()) << renderer->glVersion();
        EXPECT_EQ(renderer->isEs(), GetParam() == GlProfile::Es30);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    // A camera at z = -5 looking along +Z at a 2x2x2 box; the light travels the same way, so the
    // box's face toward the camera is fully lit.
    Frame litBoxFrame() {
        Frame f;
        glm::ivec2 size = window->drawableSize();
        f.width = size.x;
        f.height = size.y;
        CameraView cam;
        cam.view = worldToCameraMatrix({0, 0, -5}, glm::quat(1, 0, 0, 0));
        cam.projection = perspective(60, float(size.x) / float(size.y), 0.1f, 100);
        cam.clearColor = {0.1f, 0.2f, 0.3f, 1};
        f.cameras.push_back(cam);
        f.light.direction = {0, 0, 1};
        f.light.color = {1, 1, 1};
        f.light.intensity = 0.6f;
        f.light.ambient = f.light.ambientGround = {0.2f, 0.2f, 0.2f};
        MaterialHandle m = res.addMaterial(Material{.color = {0.8f, 0.2f, 0.2f, 1}});
        f.meshes.push_back(
            {res.primitive(PrimitiveType::Box), m, glm::scale(glm::mat4(1), glm::vec3(2)), glm::vec4(1), 0});
        return f;
    }

    RenderResources res;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

}  // namespace

TEST_P(GlRendering, LitBoxUiRectAndTextReachTheBackBuffer) {
    Frame f = litBoxFrame();
    UiRect panel;
    panel.rect = {20, 20, 200, 100};
    panel.color = {0, 1, 0, 1};
    f.addUiRect(panel);
    UiText label;
    label.text = "Family Day \xC3\xA9t\xC3\xA9";
    label.rect = {20, 600, 800, 100};
    label.style.size = 48;
    label.color = {1, 1, 1, 1};
    f.addUiText(label);
    UiRect after = panel;  // drawn from the glyph page's solid block, in the text's batch
    after.rect = {900, 20, 200, 100};
    after.color = {1, 0, 1, 1};
    f.addUiRect(after);
    renderer->render(f);

    Image img;
    ASSERT_TRUE(readBackBuffer(img));
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            Rgb p = pixel(img, x, y);
            colours.insert(uint32_t(p.r << 16 | p.g << 8 | p.b));
        }
    EXPECT_GT(colours.size(), 1u) << "blank frame";

    // The linear albedo x (ambient + light x N.L) x exposure with N.L = 1 on the face toward the
    // camera, tone mapped to the screen.
    glm::vec3 shade = toneMap(decodeColour({0.8f, 0.2f, 0.2f}) * 0.8f * f.exposure);
    Rgb lit{to255(shade.r), to255(shade.g), to255(shade.b)};
    EXPECT_TRUE(near(pixel(img, 640, 360), lit, 6));
    EXPECT_TRUE(near(pixel(img, 600, 330), lit, 6));
    EXPECT_TRUE(near(pixel(img, 1250, 700), Rgb{to255(0.1f), to255(0.2f), to255(0.3f)}, 2));  // clear colour
    EXPECT_TRUE(near(pixel(img, 120, 70), Rgb{0, 255, 0}, 2));                                // the UI rect
    EXPECT_TRUE(near(pixel(img, 1000, 70), Rgb{255, 0, 255}, 0));  // and the one after the text
    int white = 0;
    for (int y = 600; y < 700; ++y)
        for (int x = 20; x < 820; ++x) {
            Rgb p = pixel(img, x, y);
            white += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(white, 500) << "no text";

    EXPECT_EQ(renderer->stats().meshDraws, 1);
    EXPECT_EQ(renderer->stats().uiRects, 2);
    EXPECT_EQ(renderer->stats().uiDrawCalls, 2);
    EXPECT_EQ(renderer->stats().uiTexts, 1);
    std::string path =
        (std::filesystem::temp_directory_path() / ("fd_gl_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(window->saveScreenshot(path));
    Image back;
    ASSERT_TRUE(loadPng(path, back));
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 720);
    EXPECT_TRUE(near(pixel(back, 640, 360), lit, 6));
    if (const char* keep = std::getenv("FD_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    window->swap();
}

TEST_P(GlRendering, ACameraDrawsIntoARenderTextureThatAMaterialSamples) {
    Frame f = litBoxFrame();
    f.meshes.clear();
    RenderTextureHandle rt = res.addRenderTexture(64, 64);
    CameraView off = f.cameras[0];
    off.target = rt;
    off.clearColor = {0, 0, 1, 1};
    off.cullingMask = 1u << 0;  // not the screen's layer
    f.cameras.insert(f.cameras.begin(), off);
    // A quad facing the camera (it faces -Z), unlit, showing the render texture.
    MaterialHandle screen = res.addMaterial(Material{.shader = ShaderKind::Unlit, .mainTexture = res.colorTexture(rt)});
    f.meshes.push_back(
        {res.primitive(PrimitiveType::Quad), screen, glm::scale(glm::mat4(1), glm::vec3(3)), glm::vec4(1), 1});
    renderer->render(f);
    Image img;
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 640, 360), Rgb{0, 0, 255}, 2));
    // Drawn into its own target, the screen samples white instead (no feedback loop).
    f.cameras[0].cullingMask = ~0u;
    renderer->render(f);
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 640, 360), Rgb{255, 255, 255}, 2));
    Image target;
    ASSERT_TRUE(renderer->readRenderTexture(rt, target));
    EXPECT_EQ(target.width, 64);
    EXPECT_TRUE(near(pixel(target, 10, 10), Rgb{0, 0, 255}, 1));
    EXPECT_EQ(renderer->stats().renderTargetSwitches, 1);
}

TEST_P(GlRendering, AProjectedMaterialShowsItsNamedTextureThroughItsNamedMatrix) {
    Frame f = litBoxFrame();
    f.meshes.clear();
    TextureHandle yellow = res.addTexture(Image(4, 4, 0xffff00ffu));
    Material mirror;
    mirror.shader = ShaderKind::Projected;
    mirror.setTexture("_ReflectionTex", yellow);
    // Project through the main camera itself: the whole quad maps inside [0,1].
    mirror.setMatrix("_ProjMatrix", textureProjectionMatrix(f.cameras[0].projection, f.cameras[0].view));
    MaterialHandle m = res.addMaterial(mirror);
    f.meshes.push_back(
        {res.primitive(PrimitiveType::Quad), m, glm::scale(glm::mat4(1), glm::vec3(3)), glm::vec4(1), 0});
    renderer->render(f);
    Image img;
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 640, 360), Rgb{255, 255, 0}, 2));
    // Mirrors render with inverted culling: the same quad seen with invertCulling shows its back.
    f.cameras[0].invertCulling = true;
    renderer->render(f);
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 640, 360), Rgb{to255(0.1f), to255(0.2f), to255(0.3f)}, 2));
}

TEST_P(GlRendering, AMirrorMaterialSamplesAtItsObjectSpaceMatrixPerView) {
    Frame f = litBoxFrame();
    f.meshes.clear();
    TextureHandle yellow = res.addTexture(Image(4, 4, 0xffff00ffu));
    TextureHandle cyan = res.addTexture(Image(4, 4, 0x00ffffffu));
    Material mirror{.shader = ShaderKind::Mirror};
    glm::mat4 model = glm::scale(glm::mat4(1), glm::vec3(3));
    // The matrix includes the model: an identity-model projection would map only the middle.
    mirror.setMatrix("_ProjMatrix", textureProjectionMatrix(f.cameras[0].projection, f.cameras[0].view) * model);
    mirror.setTexture("_ReflectionTex", cyan);  // the shared value, which the views override
    MaterialHandle m = res.addMaterial(mirror);
    f.meshes.push_back({res.primitive(PrimitiveType::Quad), m, model, glm::vec4(1), 0});
    // Two views of the one material in one frame, left and right, each with its own texture.
    CameraView left = f.cameras[0], right = f.cameras[0];
    left.viewport = {0, 0, 0.5f, 1};
    right.viewport = {0.5f, 0, 0.5f, 1};
    left.projection = right.projection = perspective(60, 0.5f * float(f.width) / float(f.height), 0.1f, 100);
    Material forLeft = mirror, forRight = mirror;
    forLeft.setTexture("_ReflectionTex", yellow);
    forLeft.setMatrix("_ProjMatrix", textureProjectionMatrix(left.projection, left.view) * model);
    forRight.setMatrix("_ProjMatrix", textureProjectionMatrix(right.projection, right.view) * model);
    f.viewMaterials = {{m, forLeft}, {m, forRight}};
    left.firstViewMaterial = 0;
    right.firstViewMaterial = 1;
    left.viewMaterialCount = right.viewMaterialCount = 1;
    f.cameras = {left, right};
    renderer->render(f);
    Image img;
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 320, 360), Rgb{255, 255, 0}, 2));
    EXPECT_TRUE(near(pixel(img, 960, 360), Rgb{0, 255, 255}, 2));
    // A draw rect draws part of a view: the right view's left half stays the clear colour.
    f.cameras[1].drawRect = {0.5f, 0, 0.5f, 1};
    renderer->render(f);
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_TRUE(near(pixel(img, 800, 360), Rgb{to255(0.1f), to255(0.2f), to255(0.3f)}, 2));
    EXPECT_TRUE(near(pixel(img, 1000, 360), Rgb{0, 255, 255}, 2));
}

// A small room as the game draws one: a textured floor and a wall, a table on the floor, the sun
// high and to one side, a camera looking down on it all.
struct Room {
    Frame frame;
    size_t table = 0;
};
Room roomFrame(RenderResources& res, glm::ivec2 size) {
    Room r;
    Frame& f = r.frame;
    f.width = size.x;
    f.height = size.y;
    CameraView cam;
    glm::vec3 eye(0, 7, -7);
    cam.view = worldToCameraMatrix(eye, glm::quatLookAtLH(glm::normalize(-eye), glm::vec3(0, 1, 0)));
    cam.projection = perspective(50, float(size.x) / float(size.y), 0.1f, 100);
    cam.clearColor = {0.62f, 0.80f, 0.93f, 1};
    f.cameras.push_back(cam);
    f.light.direction = glm::normalize(glm::vec3(0.3f, -1.0f, 0.2f));
    f.light.intensity = 0.9f;
    f.light.ambient = f.light.ambientGround = {0.3f, 0.3f, 0.3f};
    Material wood{.color = {0.8f, 0.62f, 0.45f, 1},
                  .mainTexture = res.proceduralTexture("wood"),
                  .mainTextureScale = glm::vec2(0.5f),
                  .worldMapped = true};
    MaterialHandle floor = res.addMaterial(wood);
    MaterialHandle wall = res.addMaterial(Material{.color = {0.95f, 0.92f, 0.88f, 1}});
    MaterialHandle table = res.addMaterial(Material{.color = {0.5f, 0.4f, 0.8f, 1}});
    const MeshHandle box = res.primitive(PrimitiveType::Box);
    f.meshes.push_back(
        {box, floor, glm::scale(glm::translate(glm::mat4(1), {0, -0.05f, 0}), {10, 0.1f, 10}), glm::vec4(1), 0});
    f.meshes.push_back(
        {box, wall, glm::scale(glm::translate(glm::mat4(1), {0, 1.2f, 5}), {10, 2.4f, 0.2f}), glm::vec4(1), 0});
    r.table = f.meshes.size();
    f.meshes.push_back(
        {box, table, glm::scale(glm::translate(glm::mat4(1), {0, 1.5f, 0}), {1.6f, 0.2f, 1.6f}), glm::vec4(1), 0});
    return r;
}

// Where a world point lands in the back buffer image (rows from the top).
glm::ivec2 onScreen(const Frame& f, glm::vec3 p) {
    glm::vec4 c = f.cameras[0].projection * f.cameras[0].view * glm::vec4(p, 1);
    glm::vec2 ndc = glm::vec2(c) / c.w;
    return {int((ndc.x * 0.5f + 0.5f) * float(f.width)), int((0.5f - ndc.y * 0.5f) * float(f.height))};
}
int luminance(Rgb p) { return p.r + p.g + p.b; }

TEST_P(GlRendering, TheSunCastsASoftShadowThatIsKeptUntilACasterMoves) {
    Room room = roomFrame(res, window->drawableSize());
    Frame& f = room.frame;
    renderer->render(f);
    EXPECT_EQ(renderer->shadowMapRedraws(), 1);
    Image img;
    ASSERT_TRUE(readBackBuffer(img));
    // The floor right under the table (the sun is nearly overhead) against the open floor.
    const glm::vec3 d = f.light.direction;
    const glm::vec3 under = glm::vec3(0, 1.5f, 0) + d * (1.5f / -d.y);
    auto floorAt = [&](glm::vec3 p) {
        glm::ivec2 s = onScreen(f, p);
        int sum = 0;  // a few texels around it, so the planks' grain does not decide
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) sum += luminance(pixel(img, s.x + dx, s.y + dy));
        return sum / 25;
    };
    const int shaded = floorAt(under), open = floorAt({-3.5f, 0, -2});
    EXPECT_LT(shaded, open * 3 / 4) << "no shadow under the table";
    // The edge is soft: between the two, a band of texels neither fully lit nor fully shaded.
    const float edgeX = 0.8f + under.x;
    std::vector<int> across;
    for (float x = edgeX - 0.3f; x <= edgeX + 0.3f; x += 0.02f) across.push_back(floorAt({x, 0, under.z}));
    int between = 0;
    for (int v : across) between += v > shaded + (open - shaded) / 5 && v < open - (open - shaded) / 5;
    EXPECT_GE(between, 1) << "a hard edge";

    // The same frame again keeps the map; the table moving patches it, and the shadow follows.
    renderer->render(f);
    EXPECT_EQ(renderer->shadowMapRedraws(), 1);
    EXPECT_EQ(renderer->shadowMapPartialRedraws(), 0);
    f.meshes[room.table].model = glm::translate(glm::mat4(1), {3, 0, 0}) * f.meshes[room.table].model;
    renderer->render(f);
    EXPECT_EQ(renderer->shadowMapRedraws(), 1);
    EXPECT_EQ(renderer->shadowMapPartialRedraws(), 1);
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_GT(floorAt(under), open * 9 / 10) << "the old shadow stayed";
    EXPECT_LT(floorAt(under + glm::vec3(3, 0, 0)), open * 3 / 4) << "the shadow did not follow";
    // Without shadows the floor under the table is lit like the rest.
    f.shadows.enabled = false;
    renderer->render(f);
    ASSERT_TRUE(readBackBuffer(img));
    EXPECT_GT(floorAt(under + glm::vec3(3, 0, 0)), open * 9 / 10);
}

// A map patched where casters moved shows the same picture as one drawn whole: moves within the
// square, one that leaves it and comes back, two casters at once, a caster swapped for another
// mesh, the camera walking (the square shifted), both at once, more patches than are drawn apart;
// a sun that moves draws it whole.
TEST_P(GlRendering, AShadowMapPatchedWhereCastersMovedMatchesOneDrawnWhole) {
    Room room = roomFrame(res, window->drawableSize());
    Frame& f = room.frame;
    const MaterialHandle stool = res.addMaterial(Material{.color = {0.3f, 0.6f, 0.4f, 1}});
    const size_t second = f.meshes.size();
    f.meshes.push_back(
        {res.primitive(PrimitiveType::Sphere), stool, glm::translate(glm::mat4(1), {-2, 0.6f, -1}), glm::vec4(1), 0});
    const size_t firstBall = f.meshes.size();  // twelve small balls around the room's edge
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 0.5236f;
        glm::mat4 m = glm::translate(glm::mat4(1), {4 * std::cos(a), 0.3f, 4 * std::sin(a)});
        f.meshes.push_back(
            {res.primitive(PrimitiveType::Sphere), stool, glm::scale(m, glm::vec3(0.3f)), glm::vec4(1), 0});
    }
    renderer->render(f);
    struct Step {
        const char* what;
        glm::vec3 tableBy, stoolBy, cameraBy, ballsBy;
        bool swapMesh, turnSun;
        bool whole;  // the map is drawn whole
    };
    const Step steps[] = {
        {"the table a little", {0.05f, 0, 0.02f}, {}, {}, {}, false, false, false},
        {"both at once", {-1.5f, 0, 0.5f}, {2.5f, 0, 1.0f}, {}, {}, false, false, false},
        {"the stool far out of the square", {}, {200, 0, 0}, {}, {}, false, false, false},
        {"the stool back", {}, {-200, 0, 0}, {}, {}, false, false, false},
        {"the table's mesh swapped", {}, {}, {}, {}, true, false, false},
        {"the camera a few steps on", {}, {}, {2.3f, 0, -1.1f}, {}, false, false, false},
        {"the camera and the table", {0.4f, 0, 0}, {}, {-1.2f, 0, 3.1f}, {}, false, false, false},
        {"twelve balls apart at once", {}, {}, {}, {0.2f, 0, 0.1f}, false, false, false},
        {"the sun", {}, {}, {}, {}, false, true, true},
    };
    int whole = renderer->shadowMapRedraws(), patches = renderer->shadowMapPartialRedraws();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        f.meshes[room.table].model = glm::translate(glm::mat4(1), step.tableBy) * f.meshes[room.table].model;
        f.meshes[second].model = glm::translate(glm::mat4(1), step.stoolBy) * f.meshes[second].model;
        for (size_t b = firstBall; b < f.meshes.size(); ++b)
            f.meshes[b].model = glm::translate(glm::mat4(1), step.ballsBy) * f.meshes[b].model;
        if (step.swapMesh) f.meshes[room.table].mesh = res.primitive(PrimitiveType::Cylinder);
        f.cameras[0].view = f.cameras[0].view * glm::translate(glm::mat4(1), -step.cameraBy);
        if (step.turnSun) f.light.direction = glm::normalize(f.light.direction + glm::vec3(0.1f, 0, 0));
        renderer->render(f);
        (step.whole ? whole : patches) += 1;
        EXPECT_EQ(renderer->shadowMapRedraws(), whole);
        EXPECT_EQ(renderer->shadowMapPartialRedraws(), patches);
        Image patched, fresh;
        ASSERT_TRUE(readBackBuffer(patched));
        GlRenderer wholeMap(res);
        wholeMap.render(f);
        ASSERT_TRUE(readBackBuffer(fresh));
        ASSERT_EQ(patched.width, fresh.width);
        int differing = 0;
        for (size_t i = 0; i < patched.pixels.size(); ++i) differing += patched.pixels[i] != fresh.pixels[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST_P(GlRendering, AWorldMappedTextureKeepsItsScaleOnPartsOfAnySize) {
    Room room = roomFrame(res, window->drawableSize());
    Frame& f = room.frame;
    f.shadows.enabled = false;
    // Two floors side by side, one five times the other's size: a metre of planks looks the same.
    const MaterialHandle floor = f.meshes[0].material;
    const MeshHandle box = res.primitive(PrimitiveType::Box);
    f.meshes = {
        {box, floor, glm::scale(glm::translate(glm::mat4(1), {-2, -0.05f, 0}), {4, 0.1f, 4}), glm::vec4(1), 0},
        {box, floor, glm::scale(glm::translate(glm::mat4(1), {2, -0.05f, 0}), {20, 0.1f, 20}), glm::vec4(1), 0}};
    f.meshes[1].model = glm::translate(glm::mat4(1), {0, -0.001f, 0}) * f.meshes[1].model;  // under the small one
    renderer->render(f);
    Image both;
    ASSERT_TRUE(readBackBuffer(both));
    f.meshes.resize(1);
    f.meshes[0].model = glm::scale(glm::translate(glm::mat4(1), {0, -0.051f, 0}), {20, 0.1f, 20});
    renderer->render(f);
    Image big;
    ASSERT_TRUE(readBackBuffer(big));
    // Where the small floor covers the big one, the pixels match the big floor alone.
    int same = 0, samples = 0;
    for (float x = -3.5f; x <= -0.5f; x += 0.25f)
        for (float z = -1.5f; z <= 1.5f; z += 0.25f) {
            glm::ivec2 s = onScreen(f, {x, 0, z});
            ++samples;
            same += near(pixel(both, s.x, s.y), pixel(big, s.x, s.y), 4) == true;
        }
    EXPECT_GT(same, samples * 9 / 10);
    // And the planks show: the floor is not one flat colour.
    std::set<int> tones;
    for (int x = 300; x < 900; x += 3) tones.insert(luminance(pixel(big, x, 500)) / 8);
    EXPECT_GT(tones.size(), 3u);
}

TEST_P(GlRendering, WindowEventsTrackMinimiseAndFullscreen) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    EXPECT_TRUE(window->handleEvent(e));
    EXPECT_TRUE(window->isMinimised());
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    EXPECT_TRUE(window->handleEvent(e));
    EXPECT_FALSE(window->isMinimised());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    EXPECT_TRUE(window->handleEvent(key));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_TRUE(window->handleEvent(key));
    EXPECT_FALSE(window->isFullscreen());
    // SDL has left fullscreen too; the windowed size comes back whenever the X server gets to it,
    // which is the server's timing, not the window's.
    EXPECT_EQ(SDL_GetWindowFlags(window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

INSTANTIATE_TEST_SUITE_P(Profiles, GlRendering, ::testing::Values(GlProfile::Core33, GlProfile::Es30),
                         [](const auto& info) { return info.param == GlProfile::Core33 ? "GL33" : "ES30"; });
