#pragma once
#include <glm/glm.hpp>

namespace eng {
class Object;
}
class PartKit;

// A ceiling fan under `parent` with its blades at `at` (its rod reaches 0.24 higher, to the
// ceiling): a rod, a hub and four blades that turn on the fan's "CeilingFanRotate" clip (one
// turn a second) when `on`.
eng::Object* buildCeilingFan(const PartKit& kit, eng::Object& parent, const glm::vec3& at, bool on);
