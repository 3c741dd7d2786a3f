#pragma once
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Conversions between glm and Bullet, for the physics sources only.
namespace eng::bt {

inline btVector3 vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion quat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat quat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform pose(const glm::vec3& p, const glm::quat& r) { return btTransform(quat(r), vec(p)); }

// What a Bullet collision object's user index says it stands for.
enum UserKind : int { KindCollider = 1, KindBody = 2 };

}  // namespace eng::bt

namespace eng {

class PhysicsWorld;
class Rigidbody;

// The Bullet objects behind the physics classes, for the physics sources only.
struct PhysicsInternals {
    static btDiscreteDynamicsWorld& world(const PhysicsWorld& world);
    static btRigidBody* body(const Rigidbody& rb);  // null while the body is not registered
};

}  // namespace eng
