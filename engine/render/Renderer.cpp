/*
 * Turns the planned camera views and the UI geometry into the frame's statistics, and runs the
 * frame that draws nothing: plan and count the views, then build and count the UI. View counts add
 * up, so stats_ is cleared before the first one.
 */
#include "engine/render/Renderer.h"

namespace eng::render {

void Renderer::countView(const ViewPlan& plan, bool toTarget) {
    ++stats_.cameras;
    stats_.meshBatches += int(plan.batches.size());
    stats_.meshDraws += int(plan.visible);
    stats_.culled += int(plan.culled);
    stats_.triangles += plan.triangles;
    stats_.sprites += int(plan.sprites);
    stats_.spriteBatches += int(plan.spriteBatches.size());
    stats_.drawCalls += int(plan.batches.size() + plan.spriteBatches.size());
    if (toTarget) ++stats_.renderTargetSwitches;
}

// The UI counts are assigned; only drawCalls adds to what the views left, so 5 view calls and 2 UI
// batches give 7.
void Renderer::countUi(const UiGeometry& ui) {
    stats_.uiRects = ui.rects;
    stats_.uiTexts = ui.texts;
    stats_.uiGlyphs = ui.glyphs;
    stats_.uiDrawCalls = int(ui.batches.size());
    stats_.drawCalls += int(ui.batches.size());
}

void NullRenderer::render(const Frame& frame) {
    stats_ = {};
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        if (hiddenByLaterView(frame, i)) continue;
        const CameraView& view = frame.cameras[i];
        bool toTarget = bool(view.target);
        if (toTarget && !resources_.renderTexture(view.target)) continue;  // a removed target draws nothing
        planner_.plan(frame, view, resources_, plan_);
        countView(plan_, toTarget);
    }
    ui_.build(frame, resources_);
    countUi(ui_);
    ++frames_;
}

}  // namespace eng::render
