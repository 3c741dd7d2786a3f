#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

namespace eng {

class Camera;
class Canvas;
class Image;
class Object;
class Transform;

// An on-screen pointer to a target. Each late update it projects the target through the camera's
// view-projection: in front of the camera and inside its view, the marker image sits over the
// target, upright; off the view or behind the camera it sits on the screen edge (kept edgeMargin
// inside) and turns to point toward the target. The marker's art points up. It is placed in canvas
// units from its parent rect's bottom-left, so its parent should span the canvas. Disabled, or
// without a target or camera, the marker is hidden.
class NavigationMarker : public Behaviour {
public:
    void setTarget(Transform* target);  // null: none
    void setCamera(Camera* camera);     // null: the main camera, whichever it is each frame
    void setMarker(Image* marker);      // gives it a RectTransform if it has none
    Object* target() const { return target_.get(); }
    Image* marker() const { return marker_.get(); }

    glm::vec3 targetOffset{0};  // world offset from the target's position, e.g. over a head
    float edgeMargin = 60;      // canvas units between an edge marker's centre and the screen edge

    // The last placement.
    bool onScreen() const { return onScreen_; }
    glm::vec2 markerPosition() const { return position_; }  // canvas units from the bottom-left
    float markerAngle() const { return angle_; }            // degrees counter-clockwise from up

    void onLateUpdate() override;
    void onDisabled() override;

    static void describe(ClassInfo& c) { c.name = "NavigationMarker"; }

private:
    Camera* camera() const;
    Canvas* canvasOf(const Image& image) const;
    void show(bool visible);

    Ref<Object> target_;
    Ref<Camera> camera_;
    bool cameraSet_ = false;
    Ref<Image> marker_;
    bool complained_ = false;
    bool onScreen_ = false;
    glm::vec2 position_{0};
    float angle_ = 0;
};

}  // namespace eng
