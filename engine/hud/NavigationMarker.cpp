#include "engine/hud/NavigationMarker.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

void NavigationMarker::setTarget(Transform* target) { target_ = target ? &target->object() : nullptr; }

void NavigationMarker::setCamera(Camera* camera) {
    camera_ = camera;
    cameraSet_ = camera != nullptr;
}

void NavigationMarker::setMarker(Image* marker) {
    if (marker_.get() && marker_.get() != marker) show(false);
    marker_ = marker;
    complained_ = false;
    if (marker && !marker->object().getComponent<RectTransform>()) marker->object().addComponent<RectTransform>();
}

// A camera that was chosen and then destroyed is gone, not replaced by the main one.
Camera* NavigationMarker::camera() const { return cameraSet_ ? camera_.get() : Camera::main(engine()); }

// The outermost canvas above the marker lays it out.
Canvas* NavigationMarker::canvasOf(const Image& image) const {
    Canvas* canvas = nullptr;
    for (Object* o = &image.object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) canvas = c;
    return canvas;
}

void NavigationMarker::show(bool visible) {
    if (Image* image = marker_.get(); image && image->enabled() != visible) image->setEnabled(visible);
}

void NavigationMarker::onDisabled() {
    onScreen_ = false;
    show(false);
}

void NavigationMarker::onLateUpdate() {
    Image* image = marker_.get();
    Canvas* canvas = image ? canvasOf(*image) : nullptr;
    if (!canvas) {
        if (!complained_)
            Log::warning("navigation marker on '" + object().name() +
                         "' has no marker image on a canvas; it shows nothing");
        complained_ = true;
        onScreen_ = false;
        return;
    }
    Object* target = target_.get();
    Camera* cam = camera();
    if (!target || !cam) {
        onScreen_ = false;
        show(false);
        return;
    }

    glm::vec2 screen = engine().system<UiSystem>() ? glm::vec2(engine().system<UiSystem>()->screenSize())
                                                   : canvas->referenceResolution();
    glm::vec2 size = canvas->sizeFor(screen);
    glm::vec2 viewMin = glm::vec2(cam->rect.x, cam->rect.y) * size;
    glm::vec2 viewSize = glm::vec2(cam->rect.w, cam->rect.h) * size;
    glm::vec2 centre = viewMin + viewSize * 0.5f;

    glm::vec4 eye = cam->worldToCameraMatrix() * glm::vec4(target->transform().position() + targetOffset, 1.0f);
    glm::vec4 clip = cam->projectionMatrix() * eye;
    bool behind = eye.z >= 0;  // the camera looks down -Z of its own space
    // Dividing by |w| keeps a point behind the camera on its own side instead of mirroring it.
    glm::vec2 ndc = glm::vec2(clip) / std::max(std::abs(clip.w), 1e-6f);
    glm::vec2 projected = centre + ndc * 0.5f * viewSize;

    onScreen_ = !behind && std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1;
    if (onScreen_) {
        position_ = projected;
        angle_ = 0;
    } else {
        glm::vec2 d = projected - centre;
        if (glm::dot(d, d) < 1e-8f) d = {0, -1};  // straight behind: point down, "turn around"
        // Walk from the view's centre toward the target until the inset screen rect's edge.
        glm::vec2 lo = glm::min(glm::vec2(edgeMargin), size * 0.5f), hi = size - lo;
        float t = INFINITY;
        for (int axis = 0; axis < 2; ++axis) {
            if (d[axis] > 0) t = std::min(t, (hi[axis] - centre[axis]) / d[axis]);
            if (d[axis] < 0) t = std::min(t, (lo[axis] - centre[axis]) / d[axis]);
        }
        position_ = glm::clamp(centre + d * std::max(t, 0.0f), lo, hi);
        angle_ = glm::degrees(std::atan2(-d.x, d.y));
        if (angle_ <= -180) angle_ += 360;  // straight down reads 180, never -180
    }

    RectTransform* rt = image->object().getComponent<RectTransform>();
    rt->setAnchors({0, 0}, {0, 0});
    rt->setAnchoredPosition(position_);
    image->transform().setLocalRotation(glm::angleAxis(glm::radians(angle_), glm::vec3(0, 0, 1)));
    show(true);
}

}  // namespace eng
