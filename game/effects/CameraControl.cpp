/*
 * Turns one binding's mouse axis or held key into a signed change for the frame, which
 * SmoothCameraAdvanced::updateControls adds to a camera parameter.
 */
#include "game/effects/CameraControl.h"

#include "engine/core/Input.h"

bool CameraControl::IsPressed(const eng::Input& input) const { return !keyCode.empty() && input.key(keyCode); }

float CameraControl::Value(const eng::Input& input, float dt) const {
    float v = 0;
    bool axisLive = mouseButton < 0 || input.mouseButton(mouseButton);
    switch (axisLive ? mouseCode : MouseCodeEnum::None) {
        // Reversed: scrolling forward brings the camera in.
        case MouseCodeEnum::ScrollWheel: v = input.axis("Mouse ScrollWheel") * stepSize * -100 * dt; break;
        case MouseCodeEnum::X: v = input.axis("Mouse X") * stepSize * 100 * dt; break;
        case MouseCodeEnum::Y: v = input.axis("Mouse Y") * stepSize * 100 * dt; break;
        case MouseCodeEnum::None: break;
    }
    // With a stepSize of 2 and dt of 0.02, a held key gives 0.04.
    if (v == 0 && IsPressed(input)) v = stepSize * dt;
    return v;
}
