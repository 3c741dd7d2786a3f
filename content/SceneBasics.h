#pragma once

namespace eng {
class Camera;
class Engine;
}  // namespace eng

// Gives a scene its main camera (tagged "MainCamera", a soft sky) and the sun: the least every
// scene needs to be drawn. Returns the camera.
eng::Camera* addCameraAndLight(eng::Engine& engine);
