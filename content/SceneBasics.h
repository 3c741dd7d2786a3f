#pragma once
#include "game/shell/BackKey.h"

#include <vector>

namespace eng {
class Camera;
class Engine;
}  // namespace eng

// Gives a scene its main camera (tagged "MainCamera", a soft sky) and the sun: the least every
// scene needs to be drawn. Returns the camera.
eng::Camera* addCameraAndLight(eng::Engine& engine);

// The screen's back key, last in its scene (after every panel's closer); see BackKey.
void addBackKey(eng::Engine& engine, std::vector<BackKey::Step> steps);
