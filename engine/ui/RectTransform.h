#pragma once
#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

namespace eng {

// Where a UI element sits inside its parent's rect, in canvas units (1920x1080 reference
// pixels before the canvas scale). Unity semantics, so y points up here: anchors and pivot are
// 0..1 of the parent rect from its bottom-left, anchored position is the pivot's offset from the
// anchors' reference point, size delta is the size beyond the anchors' span. The transform's
// local scale (x, y) scales the element and its children about the pivot. An image's own rotation
// about Z turns its picture about the rect's centre (a pointer arrow); layout and hit-testing ignore it.
// An object under a canvas without a RectTransform fills its parent's rect.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 a) { anchorMin_ = a; }
    void setAnchorMax(glm::vec2 a) { anchorMax_ = a; }
    void setAnchors(glm::vec2 min, glm::vec2 max) { anchorMin_ = min, anchorMax_ = max; }
    void setPivot(glm::vec2 p) { pivot_ = p; }
    void setAnchoredPosition(glm::vec2 p) { anchoredPosition_ = p; }
    void setSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

    // A fixed-size element: anchors and pivot at `anchor`, pivot offset `position`.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Stretches over the parent rect, inset by `inset` canvas units on every side.
    void fill(float inset = 0);

    // The element's rect in the parent's space (canvas units, y up) for a parent rect given as
    // its bottom-left corner and size.
    void localRect(glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2& min, glm::vec2& size) const;

    // The pixel rect of the last UI layout (refreshed every frame and before scripted presses).
    const PixelRect& screenRect() const { return screenRect_; }

private:
    friend class UiSystem;
    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f}, sizeDelta_{100.0f};
    PixelRect screenRect_;
};

}  // namespace eng
