#pragma once
#include "engine/render/Frame.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Resources.h"
#include "engine/render/UiGeometry.h"

#include <cstdint>

namespace eng::render {

// What the last frame drew (or, for the null renderer, would have drawn).
struct RenderStats {
    int cameras = 0;         // camera views rendered
    int drawCalls = 0;       // every draw call: mesh batches + sprite batches + UI batches
    int meshBatches = 0;     // instanced mesh draw calls
    int meshDraws = 0;       // mesh draws that passed culling, summed over cameras
    int culled = 0;          // mesh draws the frustum test dropped
    uint64_t triangles = 0;  // mesh triangles drawn, summed over cameras
    int sprites = 0;
    int spriteBatches = 0;
    int uiRects = 0, uiTexts = 0, uiGlyphs = 0;
    int uiDrawCalls = 0;
    int renderTargetSwitches = 0;  // cameras that drew into a render texture
};

// The low-level renderer: draws a Frame (plain data) from the shared RenderResources.
class Renderer {
public:
    explicit Renderer(RenderResources& resources) : resources_(resources) {}
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Every camera in list order (each into its target or the back buffer), then the UI over the
    // back buffer. The caller swaps buffers.
    virtual void render(const Frame& frame) = 0;
    virtual const char* name() const = 0;
    virtual bool isNull() const { return false; }

    const RenderStats& stats() const { return stats_; }
    uint64_t framesRendered() const { return frames_; }
    RenderResources& resources() { return resources_; }

    // Stored for the quality settings; the built-in shaders light with the one directional light.
    void setPerPixelLightCount(int count) { perPixelLightCount_ = count < 0 ? 0 : count; }
    int perPixelLightCount() const { return perPixelLightCount_; }

protected:
    // Plans every camera and the UI and fills stats_; the GL renderer draws from the plans.
    void countView(const ViewPlan& plan, bool toTarget);
    void countUi(const UiGeometry& ui);

    RenderResources& resources_;
    RenderStats stats_;
    uint64_t frames_ = 0;
    int perPixelLightCount_ = 1;
};

// Draws nothing and counts what it would have drawn, with the same culling and batching as the GL
// renderer. For headless runs and tests: needs no GL context.
class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(RenderResources& resources) : Renderer(resources) {}
    void render(const Frame& frame) override;
    const char* name() const override { return "null"; }
    bool isNull() const override { return true; }

private:
    FramePlanner planner_;
    ViewPlan plan_;
    UiGeometry ui_;
};

}  // namespace eng::render
