#pragma once
#include "engine/core/Component.h"

#include <string>
#include <unordered_map>

namespace eng {

// Named morph weights of a mesh (0 to 100), kept for the renderer to show.
class BlendShapes : public Component {
public:
    void setWeight(const std::string& name, float weight);  // clamped to 0..100
    float weight(const std::string& name) const;            // 0 when never set
    const std::unordered_map<std::string, float>& weights() const { return weights_; }

private:
    std::unordered_map<std::string, float> weights_;
};

}  // namespace eng
