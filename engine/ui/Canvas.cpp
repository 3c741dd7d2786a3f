/*
 * Turns a screen size into a canvas scale and keeps the canvas registered with the UI system while
 * it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Canvas::scaleFor(glm::vec2 screen) const {
    // A scale of 1 for an empty size keeps sizeFor from dividing by zero.
    if (screen.x <= 0 || screen.y <= 0 || reference_.x <= 0 || reference_.y <= 0) return 1;
    if (fitsReference_) return std::min(screen.x / reference_.x, screen.y / reference_.y);
    float m = std::clamp(match_, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference_.x);
    float logH = std::log2(screen.y / reference_.y);
    // A 1920x540 screen gives logs 0 and -1 against 1920x1080, so a match of 0.5 scales by 2^-0.5,
    // about 0.71.
    return std::exp2(logW + (logH - logW) * m);
}

void Canvas::onEnabled() {
    if (UiSystem* ui = engine().system<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisabled() {
    if (UiSystem* ui = engine().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace eng
