/*
 * Sets up common anchor layouts and works out an element's rect from its parent's.
 */
#include "engine/ui/RectTransform.h"

namespace eng {

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin_ = anchorMax_ = pivot_ = anchor;
    anchoredPosition_ = position;
    sizeDelta_ = size;
}

void RectTransform::fill(float inset) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    anchoredPosition_ = {0, 0};
    sizeDelta_ = {-2 * inset, -2 * inset};
}

void RectTransform::localRect(glm::vec2 parentMin, glm::vec2 parentSize, glm::vec2& min, glm::vec2& size) const {
    glm::vec2 lo = parentMin + anchorMin_ * parentSize;
    glm::vec2 hi = parentMin + anchorMax_ * parentSize;
    size = hi - lo + sizeDelta_;
    glm::vec2 pivotAt = lo + (hi - lo) * pivot_ + anchoredPosition_;
    // Parent 0..200, anchors 0 and 1, pivot 0.5, size delta -20: size 180, pivot at 100, min 10.
    min = pivotAt - pivot_ * size;
}

}  // namespace eng
