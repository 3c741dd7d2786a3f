/*
 * Stores only the local position, rotation and scale, and works out world values by recursing
 * through the parent's transform on each call, so there is no cache to refresh when a parent
 * moves. World setters go the other way: they undo the parent's transform and store the local
 * result. World-space turns and moves go through these setters, and Euler angles are converted to
 * and from quaternions in one shared order.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace eng {
namespace {
glm::quat fromEulerDegrees(const glm::vec3& deg) {
    // Applied as Z, then X, then Y, so yaw (Y) is outermost: turning left and right keeps the horizon.
    glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Pitch comes from asin and so lies within -90 to 90 before wrapping; a pitch beyond that reads
// back as other angles for the same rotation, for instance (120, 0, 0) as (60, 180, 180).
glm::vec3 toEulerDegrees(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);
    // Inverse of the Y*X*Z order above.
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin gives NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With pitch at 90 degrees up or down, yaw and roll turn about the same axis, so roll is
        // set to 0 and yaw takes both: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}
}  // namespace

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = fromEulerDegrees(degrees); }
glm::vec3 Transform::localEulerAngles() const { return toEulerDegrees(localRotation_); }

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
    Object* p = owner_.parent();
    return p ? p->transform().localToWorld() * localMatrix() : localMatrix();
}

// Needs a nonzero scale on every axis up the parent chain, or there is no inverse.
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
    Object* p = owner_.parent();
    return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    Object* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

// A plain product per axis that ignores rotation, so it is only approximate for a turned child of
// an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
    Object* p = owner_.parent();
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const glm::vec3& world) {
    Object* p = owner_.parent();
    localPosition_ = p ? p->transform().inverseTransformPoint(world) : world;
}

void Transform::setRotation(const glm::quat& world) {
    Object* p = owner_.parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->transform().rotation()) * world : world);
}

void Transform::setEulerAngles(const glm::vec3& worldDegrees) { setRotation(fromEulerDegrees(worldDegrees)); }
glm::vec3 Transform::eulerAngles() const { return toEulerDegrees(rotation()); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1));
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Looking straight along the default up of +Y, the cross product below would vanish and
    // normalising it would give NaN, so +Z stands in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Forward is +Z: a left-handed look rotation.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 realUp = glm::cross(dir, right);
    setRotation(glm::quat_cast(glm::mat3(right, realUp, dir)));
}

// Multiplying on the left turns about the world axes, on the right about the object's own.
void Transform::rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat q = fromEulerDegrees(eulerDegrees);
    if (worldSpace)
        setRotation(q * rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * q);
}

void Transform::rotate(const glm::vec3& axis, float degrees, bool worldSpace) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (worldSpace)
        setRotation(q * rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * q);
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Turns the offset from the pivot: from (1, 0, 0), 90 degrees about +Y through the origin
    // leads to (0, 0, -1).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

// A local delta is turned but not scaled, so its length stays in world units.
void Transform::translate(const glm::vec3& delta, bool worldSpace) {
    setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

}  // namespace eng
