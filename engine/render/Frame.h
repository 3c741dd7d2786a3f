#pragma once
#include "engine/render/Font.h"
#include "engine/render/Handles.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::render {

// Matrix helpers, in the common engine's conventions: camera space looks down -Z (OpenGL style),
// clip depth -1..1. The engine's world is left-handed (+X right, +Y up, +Z forward), so the
// world-to-camera matrix flips Z (worldToCameraMatrix does it).
glm::mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// `halfHeight` is the orthographic size (half the view's height in world units).
glm::mat4 orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
glm::mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// The world-to-camera matrix of a camera at `position` with `rotation` (its forward is +Z).
glm::mat4 worldToCameraMatrix(const glm::vec3& position, const glm::quat& rotation);
// World space to texture space [0,1]^2 for a projector or a mirror's reflection camera.
glm::mat4 textureProjectionMatrix(const glm::mat4& projection, const glm::mat4& view);

struct ViewportRect;
// Maps the part `rect` (fractions of the view, from its bottom-left) of clip space onto the whole
// of it: cropMatrix(rect) * projection * view is the frustum of that part alone.
glm::mat4 cropMatrix(const ViewportRect& rect);

enum class ClearMode : uint8_t { Color, DepthOnly, Nothing };

// Part of the target, in fractions of it, from its bottom-left (like a camera's viewport rect).
struct ViewportRect {
    float x = 0, y = 0, w = 1, h = 1;
};

// One camera's view of the frame's draws, rendered in list order.
struct CameraView {
    glm::mat4 view{1.0f};        // world to camera
    glm::mat4 projection{1.0f};  // camera to clip
    ViewportRect viewport{};
    ClearMode clear = ClearMode::Color;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n: draws on layer n are seen
    RenderTextureHandle target{};        // none: the back buffer
    bool invertCulling = false;          // mirrors: front faces are the other winding
    int pixelLightCount = 1;             // 0: lit draws are lit per vertex (a mirror's reflection)
    // The part of the viewport (fractions, from its bottom-left) that is drawn: draws outside it
    // are culled and its pixels alone are written, after the whole viewport is cleared. A
    // mirror's reflection needs only what the mirror covers on screen.
    ViewportRect drawRect{};
    // This view's own copies of materials: Frame::viewMaterials[first, first + count). Values that a
    // will-render hook gave a shared material for this camera (a mirror's matrix) hold for this
    // view even when a later camera sets them again in the same frame.
    uint32_t firstViewMaterial = 0, viewMaterialCount = 0;
};

// A material as one camera's view saw it (see CameraView::firstViewMaterial).
struct ViewMaterial {
    MaterialHandle handle{};
    Material material{};
};

struct MeshDraw {
    MeshHandle mesh{};
    MaterialHandle material{};
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};  // multiplies the material colour for this draw only
    uint8_t layer = 0;     // 0-31
};

enum class Billboard : uint8_t { FaceCamera, Upright };

// A world-space quad that faces the camera (a marker, an icon over a head).
struct SpriteDraw {
    glm::vec3 position{0.0f};
    glm::vec2 size{1.0f};  // world units
    glm::vec4 color{1.0f};
    TextureHandle texture{};   // none: white
    glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 (v0 at the bottom)
    uint8_t layer = 0;
    Billboard billboard = Billboard::FaceCamera;
    bool alwaysOnTop = false;  // drawn without the depth test, after everything else
};

struct DirectionalLight {
    glm::vec3 direction{-0.3f, -1.0f, 0.4f};  // the way the light travels
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.40f, 0.42f, 0.46f};        // from above
    glm::vec3 ambientGround{0.28f, 0.27f, 0.26f};  // from below (same as ambient: flat)
};

// The sun's shadow: one depth map of the opaque casters in a square around the point the first
// back-buffer camera looks at, snapped to whole texels so edges stay still as the camera moves.
// The map is drawn again only when the sun, the square or a caster changes.
struct ShadowSettings {
    bool enabled = true;
    int mapSize = 1024;    // texels a side
    float radius = 14.0f;  // half the side of the square, in metres
    // The square's centre: where the camera's view meets the ground (at `groundHeight`) when that
    // is within `maxFocusDistance`, else `focusDistance` along the view.
    float focusDistance = 9.0f;
    float maxFocusDistance = 40.0f;
    float groundHeight = 0.0f;
    float depthRange = 80.0f;  // metres of casters toward and away from the sun
    float normalBias = 0.04f;  // metres a receiver is pushed out along its normal
};

// Distance haze for Lit draws, over view depth: none before `start`, `maxAmount` from `end` on.
// The colour is the camera's clear colour when it clears to one, else `color`.
struct FogSettings {
    float start = 30.0f, end = 160.0f;
    float maxAmount = 0.45f;
    glm::vec3 color{0.72f, 0.82f, 0.92f};
};

// The sun's camera for a shadow map: world to light space and an orthographic projection of the
// square around `focus`, its centre snapped to steps of whole texels of the map (32 texels).
struct ShadowView {
    glm::mat4 view{1.0f}, projection{1.0f};
};
ShadowView shadowView(const DirectionalLight& light, const ShadowSettings& settings, glm::vec3 focus);
// The point the shadow square centres on for a camera at `eye` looking along `forward` (unit).
glm::vec3 shadowFocus(const ShadowSettings& settings, glm::vec3 eye, glm::vec3 forward);

// The tone curve the Lit shaders end with: linear light (colours squared, times light) to a
// screen value. For tests and tools that predict a lit pixel.
glm::vec3 toneMap(glm::vec3 linear);
// A screen colour to the linear value the Lit shaders light (the square, close to sRGB).
inline glm::vec3 decodeColour(glm::vec3 c) { return c * c; }

// Screen-space UI, in pixels of the back buffer, origin at the top-left, y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

struct UiRect {
    Rect rect{};
    glm::vec4 color{1.0f};
    TextureHandle texture{};   // none: plain colour
    glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 of the texture; v0 is the bottom of the picture
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;   // Radial360
    float rotation = 0;          // degrees about the rect's centre, counter-clockwise on screen
    std::optional<Rect> clip{};  // scissor
    // Rounded corners (pixels) and a soft edge that fades out over `feather` pixels (shadows);
    // either one draws the rect as a plain colour, unrotated; a horizontal fill shortens it.
    float radius = 0;
    float feather = 0;
};

struct UiText {
    std::string text{};  // UTF-8; '\n' breaks lines
    Rect rect{};
    TextStyle style{};
    glm::vec4 color{0, 0, 0, 1};
    FontHandle font{};  // none: the default font
    std::optional<Rect> clip{};
};

struct UiCommand {
    enum class Kind : uint8_t { Rect, Text };
    Kind kind;
    uint32_t index;  // into uiRects or uiTexts
};

// Everything one frame draws. Filled by the scene each frame; cleared and reused.
struct Frame {
    int width = 1280, height = 720;  // back buffer pixels
    // The world's handedness: left-handed (the engine's) shows clockwise-wound triangles as front
    // faces on screen; a right-handed world, counter-clockwise ones.
    bool leftHandedWorld = true;
    // Round built-in primitives whose bounding radius covers fewer pixels than this draw their
    // coarse mesh: the far spheres of a busy scene cost a quarter of the triangles. 0: never.
    float coarseBelowPixels = 24.0f;
    // Below this too, their coarsest mesh: eight sides, within a pixel of round at that size.
    float coarsestBelowPixels = 12.0f;
    // Lit one-sided draws whose bounding radius covers fewer pixels than this are lit per vertex,
    // which looks the same at that size and costs a software rasteriser much less (meshes with
    // flat faces always are: it is exact for them). 0: only those.
    float vertexLitBelowPixels = 48.0f;
    std::vector<CameraView> cameras{};
    std::vector<ViewMaterial> viewMaterials{};
    std::vector<MeshDraw> meshes{};
    std::vector<SpriteDraw> sprites{};
    DirectionalLight light{};
    // Scales the sun and the ambient light before the tone curve, whose shoulder would otherwise
    // dim a white wall in full light to grey.
    float exposure = 1.2f;
    ShadowSettings shadows{};
    FogSettings fog{};
    // UI in draw order, after every camera, over the back buffer.
    std::vector<UiRect> uiRects{};
    std::vector<UiText> uiTexts{};
    std::vector<UiCommand> ui{};

    void addUiRect(UiRect r) {
        ui.push_back({UiCommand::Kind::Rect, uint32_t(uiRects.size())});
        uiRects.push_back(std::move(r));
    }
    void addUiText(UiText t) {
        ui.push_back({UiCommand::Kind::Text, uint32_t(uiTexts.size())});
        uiTexts.push_back(std::move(t));
    }
    void clear() {
        cameras.clear();
        viewMaterials.clear();
        meshes.clear();
        sprites.clear();
        uiRects.clear();
        uiTexts.clear();
        ui.clear();
    }
};

// Whether nothing of view `index` can show: a later view of the same target clears its colour
// over the whole of it. A camera that rides along under a full-screen one (on foot under the
// car's) would otherwise cost a whole frame's drawing for no pixel.
bool hiddenByLaterView(const Frame& frame, size_t index);

}  // namespace eng::render
