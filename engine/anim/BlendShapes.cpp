/*
 * Stores morph weights by name: 130 is kept as 100, and reading an unset name adds no entry.
 */
#include "engine/anim/BlendShapes.h"

#include <algorithm>

namespace eng {

void BlendShapes::setWeight(const std::string& name, float weight) {
    weights_[name] = std::clamp(weight, 0.0f, 100.0f);
}

float BlendShapes::weight(const std::string& name) const {
    auto it = weights_.find(name);
    return it == weights_.end() ? 0.0f : it->second;
}

}  // namespace eng
