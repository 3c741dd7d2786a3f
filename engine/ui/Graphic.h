#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace eng {

// What Image and Text share: a colour and whether pointers hit it. A disabled graphic is
// neither drawn nor hit; a raycast target blocks what lies under it even when fully transparent.
class Graphic : public Behaviour {
public:
    const glm::vec4& color() const { return color_; }
    void setColor(const glm::vec4& c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    friend class UiSystem;
    glm::vec4 color_{1.0f};
    bool raycastTarget_ = true;
    glm::vec4 stateTint_{1.0f};  // set each layout by the button or slider that shows through it
};

}  // namespace eng
