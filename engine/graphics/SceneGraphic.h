#pragma once
#include "engine/core/Component.h"

#include <cstdint>

namespace eng {

class RenderSystem;

// Base of the scene's graphics components. While its object is active in the hierarchy the
// component sits in one of the render system's dense lists, so a frame walks only live ones.
class SceneGraphic : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return enabled_ && slot_ >= 0; }

    void onActivityChanged(bool activeInHierarchy) override;
    void onRemoved() override;

protected:
    enum class Kind : uint8_t { Camera, Mesh, Sprite, Light, Count };
    explicit SceneGraphic(Kind kind) : kind_(kind) {}

private:
    friend class RenderSystem;
    Kind kind_;
    int slot_ = -1;  // index in the render system's list of its kind; -1 while not listed
    bool enabled_ = true;
};

}  // namespace eng
