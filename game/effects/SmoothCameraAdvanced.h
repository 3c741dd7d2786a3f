#pragma once
#include "engine/core/Behaviour.h"
#include "game/effects/CameraBumper.h"
#include "game/effects/CameraControl.h"
#include "game/effects/LimitedFloat.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

// A third-person camera that follows a target: the player's wheel, mouse and arrow keys change
// its height, distance and pans within their bounds; it eases toward the point beside, above and
// behind the target and turns toward a point on it, each with its own damping.
class SmoothCameraAdvanced : public eng::Behaviour {
public:
    enum class MovementType { Instant = 0, LinearInterpolation = 1, SphericalLinearInterpolation = 2 };

    eng::Ref<eng::Object> target;
    CameraBumper bumper;
    std::vector<CameraControl> controls = defaultControls();
    glm::vec3 lookAtOffset{0};
    glm::vec3 runtimeOffset{0};  // never read
    MovementType rotationType = MovementType::SphericalLinearInterpolation;
    MovementType translationType = MovementType::SphericalLinearInterpolation;
    LimitedFloat distance{3, 1, 10};
    LimitedFloat height{1, 1, 5};
    LimitedFloat panX{0, -1, 1};
    LimitedFloat panY{0, 0, 2};
    float damping = 5;
    float rotationDamping = 10;
    // A pose that other code gives the camera (a shop moving it to a category) becomes the one it
    // keeps: height, distance, horizontal pan and look-at point are taken from that pose, so the
    // camera stays there instead of easing back, and the player's input goes on from it.
    bool adoptPlacements = false;

    static std::vector<CameraControl> defaultControls();

    // The camera the class-wide calls address: the one remembered, else the first in the scene,
    // else a new one on the main camera; null when there is no camera at all.
    static SmoothCameraAdvanced* Instance(eng::Engine& engine);
    static void FocusOn(eng::Engine& engine, eng::Object* argTarget);
    static void ResetPosition(eng::Engine& engine);

    void setTarget(eng::Object* t);  // keeps the bumper's ignore list in step
    eng::Transform& CameraTransform();

    void onCreated() override;
    void onUpdate() override;
    static void describe(eng::ClassInfo& c);

private:
    void focusOn(eng::Object* t);
    void resetPosition();
    void updateControls(float dt);
    void updatePose(float dt);
    void adoptPose(const eng::Transform& targetTransform);

    bool cameraKnown_ = false;
    // The local pose the camera left itself in last frame; another is a placement from outside.
    bool placed_ = false;
    glm::vec3 placedPosition_{0};
    glm::quat placedRotation_{1, 0, 0, 0};
    static inline eng::Ref<SmoothCameraAdvanced> instance_;
};
