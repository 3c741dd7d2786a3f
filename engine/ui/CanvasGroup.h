#pragma once
#include "engine/core/Behaviour.h"

#include <algorithm>

namespace eng {

// Settings for a whole UI subtree: its alpha multiplies every graphic below it; not interactable
// makes every button, hold button and slider below it dimmed and deaf; not blocking raycasts
// lets pointers pass through every graphic below it. Nested groups combine.
class CanvasGroup : public Behaviour {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    static void describe(ClassInfo& c) { c.name = "CanvasGroup"; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace eng
