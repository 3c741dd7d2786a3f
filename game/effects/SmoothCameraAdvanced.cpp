/*
 * Keeps a camera behind a target, placed by height, distance and pan in the target's own space.
 * focusOn sets these from the target's PropsObject height. Each update first adopts a pose that
 * something else gave the camera, then adds the input from the controls, then moves and turns the
 * camera toward the resulting pose. The final pose is recorded last, so that the next update can
 * tell an outside placement from its own movement.
 */
#include "game/effects/SmoothCameraAdvanced.h"

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "game/effects/PropsObject.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace {
// From the world origin: the direction turns by its angle, the length goes linearly.
glm::vec3 slerpPosition(const glm::vec3& from, const glm::vec3& to, float f) {
    float la = glm::length(from), lb = glm::length(to);
    if (la < 1e-6f || lb < 1e-6f) return glm::mix(from, to, f);
    glm::vec3 a = from / la, b = to / lb;
    float cosAngle = std::clamp(glm::dot(a, b), -1.f, 1.f);
    float angle = std::acos(cosAngle);
    glm::vec3 dir;
    // sin(angle), the divisor in the other branch, is nearly zero here.
    if (angle < 1e-5f) {
        dir = glm::normalize(glm::mix(a, b, f));
    } else {
        dir = (std::sin((1 - f) * angle) * a + std::sin(f * angle) * b) / std::sin(angle);
    }
    // Halfway from (2, 0, 0) to (0, 0, 4) the direction is (0.71, 0, 0.71) and the length 3.
    return dir * (la + (lb - la) * f);
}

// The rotation whose forward (+Z) is `dir`, turned about it so its up leans to `up`.
glm::quat lookRotation(const glm::vec3& dir, glm::vec3 up) {
    // dir has to be of unit length. Within about 0.8 degrees of up, the cross product would be too
    // short to normalize well.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    return glm::quat_cast(glm::mat3(right, glm::cross(dir, right), dir));
}

glm::vec3 localToWorldPoint(const eng::Transform& t, const glm::vec3& p) {
    return glm::vec3(t.localToWorld() * glm::vec4(p, 1));
}
}  // namespace

// One scroll drives three parameters at once: an axis value of 0.1 with dt 0.02 changes distance
// by -0.4, height by -0.2 and panY by -0.1.
std::vector<CameraControl> SmoothCameraAdvanced::defaultControls() {
    return {{TargetEnum::Distance, MouseCodeEnum::ScrollWheel, 2},
            {TargetEnum::Height, MouseCodeEnum::ScrollWheel, 1},
            {TargetEnum::PanY, MouseCodeEnum::ScrollWheel, 0.5f},
            {TargetEnum::PanX, std::string("Left"), -1},
            {TargetEnum::PanX, std::string("Right"), 1}};
}

// Tries the remembered instance, then a search, then adds one to the main camera. Returns null
// when there is no main camera either, so callers test it.
SmoothCameraAdvanced* SmoothCameraAdvanced::Instance(eng::Engine& engine) {
    if (SmoothCameraAdvanced* live = instance_.get()) return live;
    SmoothCameraAdvanced* found = engine.findObjectOfType<SmoothCameraAdvanced>();
    if (!found)
        if (eng::Camera* main = eng::Camera::main(engine)) found = main->object().addComponent<SmoothCameraAdvanced>();
    instance_ = found;
    return found;
}

void SmoothCameraAdvanced::FocusOn(eng::Engine& engine, eng::Object* argTarget) {
    if (SmoothCameraAdvanced* cam = Instance(engine)) cam->focusOn(argTarget);
}

void SmoothCameraAdvanced::ResetPosition(eng::Engine& engine) {
    if (SmoothCameraAdvanced* cam = Instance(engine)) cam->resetPosition();
}

eng::Transform& SmoothCameraAdvanced::CameraTransform() {
    if (!cameraKnown_) {
        cameraKnown_ = true;
        bumper.ignore(&object());
    }
    return object().transform();
}

// Keeps the bumper's ignored object in step with the target; assigning target directly would leave
// the old one ignored.
void SmoothCameraAdvanced::setTarget(eng::Object* t) {
    bumper.unignore(target.get());
    target = t;
    bumper.ignore(t);
}

void SmoothCameraAdvanced::onCreated() {
    if (target) focusOn(target.get());
}

// A height of 1.8 asks for a camera height of 2.3 and a distance of 2.8, looking at y 1.8. A
// target without PropsObject is still followed, with the previous framing.
void SmoothCameraAdvanced::focusOn(eng::Object* t) {
    setTarget(t);
    if (!t) return;
    object().setParent(t, true);
    auto* props = t->getComponent<PropsObject>();
    if (!props) return;
    float h = props->height();
    lookAtOffset = {0, h, 0};
    height.setCurrent(h + 0.5f);
    distance.setCurrent(h + 1.0f);
    panY.setCurrent(0);
    panX.setCurrent(0);
}

// Leaves height, distance and panY as the player set them.
void SmoothCameraAdvanced::resetPosition() {
    eng::Object* t = target.get();
    auto* props = t ? t->getComponent<PropsObject>() : nullptr;
    if (!props) return;
    lookAtOffset = {0, props->height(), 0};
    panX.setCurrent(0);
}

void SmoothCameraAdvanced::onUpdate() {
    float dt = float(engine().time().deltaTime);
    eng::Transform& cam = CameraTransform();
    if (adoptPlacements)
        if (eng::Object* t = target.get();
            t && (!placed_ || glm::distance(cam.localPosition(), placedPosition_) > 1e-5f ||
                  std::abs(glm::dot(cam.localRotation(), placedRotation_)) < 1 - 1e-6f))
            adoptPose(t->transform());
    updateControls(dt);
    updatePose(dt);
    placed_ = true;
    placedPosition_ = cam.localPosition();
    placedRotation_ = cam.localRotation();
}

// Inverts updatePose, which puts the camera at z -distance. From (0, 2, -3) looking along (0,
// -0.6, 0.8), reach is 3.75 and the point looked at is (0, -0.25, 0). Pan is subtracted at the end
// because updatePose adds it again.
void SmoothCameraAdvanced::adoptPose(const eng::Transform& tt) {
    const eng::Transform& cam = CameraTransform();
    glm::mat4 toTarget = tt.worldToLocal();
    glm::vec3 at = glm::vec3(toTarget * glm::vec4(cam.position(), 1));
    glm::vec3 ahead = glm::vec3(toTarget * glm::vec4(cam.forward(), 0));
    panX.setCurrent(at.x);
    height.setCurrent(at.y);
    distance.setCurrent(-at.z);
    // The point it looks at: where its view crosses the target's own upright plane, or straight
    // ahead at its distance when it looks along that plane or away from it.
    float along = glm::length(ahead);
    if (along < 1e-6f) return;
    ahead /= along;
    float reach = ahead.z > 1e-3f ? -at.z / ahead.z : distance.current;
    if (reach <= 0) reach = distance.current;
    lookAtOffset = at + ahead * reach - glm::vec3(panX.current, panY.current, 0);
}

void SmoothCameraAdvanced::updateControls(float dt) {
    const eng::Input& input = engine().input();
    for (const CameraControl& c : controls) {
        float v = c.Value(input, dt);
        if (v == 0) continue;
        switch (c.target) {
            case TargetEnum::Height: height = height + v; break;
            case TargetEnum::Distance: distance = distance + v; break;
            case TargetEnum::PanX: panX = panX + v; break;
            case TargetEnum::PanY: panY = panY + v; break;
            case TargetEnum::Pivot: break;
        }
    }
}

void SmoothCameraAdvanced::updatePose(float dt) {
    eng::Object* t = target.get();
    if (!t) return;
    const eng::Transform& tt = t->transform();
    eng::Transform& cam = CameraTransform();
    glm::vec3 wanted = localToWorldPoint(tt, {panX.current, height.current, -distance.current});
    glm::vec3 here = cam.position();
    glm::vec3 gap = wanted - here;
    if (glm::dot(gap, gap) < 1e-10f) return;
    wanted = bumper.UpdatePosition(*t, object(), wanted, dt * damping);

    // A damping of 5 with dt 0.02 covers a tenth of the gap; the clamp keeps a long frame from
    // overshooting.
    float f = std::clamp(dt * damping, 0.f, 1.f);
    switch (translationType) {
        case MovementType::SphericalLinearInterpolation: cam.setPosition(slerpPosition(here, wanted, f)); break;
        case MovementType::LinearInterpolation: cam.setPosition(glm::mix(here, wanted, f)); break;
        case MovementType::Instant: cam.setPosition(wanted); break;
    }

    // Aims from the position just set, so the move has to come first.
    glm::vec3 lookAt = localToWorldPoint(tt, lookAtOffset + glm::vec3(panX.current, panY.current, 0));
    glm::vec3 forward = lookAt - cam.position();
    if (glm::dot(forward, forward) < 1e-12f) return;
    glm::quat desired = lookRotation(glm::normalize(forward), tt.up());
    float r = std::clamp(dt * rotationDamping, 0.f, 1.f);
    switch (rotationType) {
        case MovementType::SphericalLinearInterpolation: cam.setRotation(glm::slerp(cam.rotation(), desired, r)); break;
        case MovementType::LinearInterpolation:
            // A linear blend of two rotations loses unit length, hence the normalize.
            cam.setRotation(glm::normalize(glm::lerp(cam.rotation(), desired, r)));
            break;
        case MovementType::Instant: cam.setRotation(desired); break;
    }
}

void SmoothCameraAdvanced::describe(eng::ClassInfo& c) { c.name = "SmoothCameraAdvanced"; }
