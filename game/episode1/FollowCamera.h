#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

// The on-foot camera, a child of the mother: it sits behind and above her at `offset` and looks at
// `lookAt`, both in her frame, so it turns with her. When a wall stands between her `pivot` and that
// place it comes in closer over her at the same height, looking down more steeply past the wall, and
// eases back out once the view is clear again.
class FollowCamera : public eng::Behaviour {
public:
    glm::vec3 offset{0, 4.6f, -5.4f};  // the full distance behind and above her
    glm::vec3 lookAt{0, 1.0f, 1.8f};
    glm::vec3 pivot{0, 0.3f, 0};  // the point of her that must stay in sight: low, so her legs do too
    float margin = 0.4f;          // of clear line kept beyond the camera, metres
    int steps = 10;               // places tried between the full offset and right over her
    float pullIn = 14.0f;         // how fast it comes in, per second
    float easeOut = 2.5f;         // how fast it goes back out, per second

    // The share of the full offset in use now: 1 with a clear view, less behind a wall.
    float reach() const { return reach_; }

    void onStarted() override;
    void onLateUpdate() override;

    static void describe(eng::ClassInfo& c);

private:
    glm::vec3 at(float reach) const;
    float clearReach(const eng::Object& mother) const;
    void place();
    float reach_ = 1;
};
