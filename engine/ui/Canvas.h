#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace eng {

// A screen-space UI root: its object's subtree is the UI, drawn over the 3D view. Higher sorting
// order draws on top and is hit first; equal orders go by the order the canvases were enabled.
// The canvas scales its reference resolution to the screen by matching width and height in a
// log blend (0 width, 1 height, 0.5 both, as a canvas scaler does), so 1280x720 shows the
// 1920x1080 layout at 2/3 and a 4:3 screen keeps all of it on screen, a little cropped or padded.
// A canvas inside another canvas's subtree is drawn as part of the outer one.
class Canvas : public Behaviour {
public:
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    glm::vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(glm::vec2 r) { reference_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m) { match_ = m; }
    // Instead of the blend: the smaller of the two ratios, so the whole reference rect is always
    // on screen (a phone held upright gets room above and below, a wide screen at the sides).
    bool fitsReference() const { return fitsReference_; }
    void setFitsReference(bool on) { fitsReference_ = on; }

    // Screen pixels per canvas unit for a screen size.
    float scaleFor(glm::vec2 screen) const;
    // The canvas rect in canvas units: the screen divided by the scale.
    glm::vec2 sizeFor(glm::vec2 screen) const { return screen / scaleFor(screen); }

    void onEnabled() override;
    void onDisabled() override;

    static void describe(ClassInfo& c) { c.name = "Canvas"; }

private:
    int sortingOrder_ = 0;
    glm::vec2 reference_{1920, 1080};
    float match_ = 0.5f;
    bool fitsReference_ = false;
};

}  // namespace eng
