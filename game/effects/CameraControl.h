#pragma once
#include <string>

namespace eng {
class Input;
}

enum class TargetEnum { Height = 0, Distance = 1, PanX = 2, PanY = 3, Pivot = 4 };
enum class MouseCodeEnum { None = 0, ScrollWheel = 1, X = 2, Y = 3 };

// One input binding of the follow camera: a mouse axis or a held key that changes one of its
// parameters by `stepSize` a second.
class CameraControl {
public:
    TargetEnum target = TargetEnum::Distance;
    float stepSize = 1;
    MouseCodeEnum mouseCode = MouseCodeEnum::None;
    std::string keyCode;   // a key name ("Left"); empty: no key
    int mouseButton = -1;  // the mouse axis counts only while this button is held (a drag); -1: always

    CameraControl() = default;
    CameraControl(TargetEnum t, std::string key, float step) : target(t), stepSize(step), keyCode(std::move(key)) {}
    CameraControl(TargetEnum t, MouseCodeEnum mouse, float step) : target(t), stepSize(step), mouseCode(mouse) {}
    CameraControl(TargetEnum t, std::string key, MouseCodeEnum mouse, float step)
        : target(t), stepSize(step), mouseCode(mouse), keyCode(std::move(key)) {}

    bool IsPressed(const eng::Input& input) const;
    // This frame's change; the key counts only in frames where the axis gives nothing.
    float Value(const eng::Input& input, float dt) const;
};
