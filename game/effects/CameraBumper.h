#pragma once
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class Object;
}

enum class CollisionType { None = 0, Raycast = 1, Collider = 2 };

// The follow camera's obstacle check: a ray from the target backwards; a hit on anything but the
// target, its children, the camera and the ignore list pulls the camera in front of it.
class CameraBumper {
public:
    CollisionType collisionType = CollisionType::None;
    float distanceCheck = 3;
    float newCameraHeight = 0.5f;
    glm::vec3 offset{0, 1, 0};
    std::vector<eng::Ref<eng::Object>> Ignores;

    glm::vec3 hitPoint{0};
    eng::Ref<eng::Object> hitObject;

    // Where the camera heads this frame: `wanted`, or a point in front of an obstacle behind the target.
    glm::vec3 UpdatePosition(eng::Object& target, eng::Object& camera, const glm::vec3& wanted, float t);

    void ignore(eng::Object* o);
    void unignore(eng::Object* o);

private:
    bool obstacle(eng::Object& target, eng::Object& camera);
};
