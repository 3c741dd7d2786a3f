#pragma once
#include "engine/core/Component.h"
#include "engine/render/Handles.h"

namespace eng {

// The sky of the camera on the same object: a camera clearing with CameraClear::Skybox fills with
// this material's colour while the skybox is enabled.
class Skybox : public Component {
public:
    bool enabled = true;
    render::MaterialHandle material{};
};

}  // namespace eng
