#pragma once
#include "engine/core/Operations.h"
#include "engine/data/DataReader.h"
#include "game/shell/BackKey.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace eng {
class Behaviour;
class Camera;
class Engine;
class HoldButton;
class Object;
}  // namespace eng

// A turn about the vertical axis, in degrees.
inline glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Runs one step of a scene's build; a bad piece of data is one error line and the scene goes on
// without that piece.
template <class Step>
void orLeaveOut(Step&& step) {
    try {
        step();
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
}

// Binds a hold button's press and release to one operation of `target` with two arguments;
// nothing when either is missing. The second form adds the button to `o` first.
void bindHold(eng::HoldButton* b, eng::Behaviour* target, const std::string& operation, eng::OpArg press,
              eng::OpArg release);
void bindHold(eng::Object* o, eng::Behaviour* target, const std::string& operation, eng::OpArg press,
              eng::OpArg release);

// Gives a scene its main camera (tagged "MainCamera", a soft sky) and the sun: the least every
// scene needs to be drawn. Returns the camera.
eng::Camera* addCameraAndLight(eng::Engine& engine);

// The screen's back key, last in its scene (after every panel's closer); see BackKey.
void addBackKey(eng::Engine& engine, std::vector<BackKey::Step> steps);
