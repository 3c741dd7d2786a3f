#pragma once
#include "engine/anim/Pose.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {
class AnimatorController;
}

// The gesture a speaking character plays for a line; written into its int parameter "ActionType".
enum class Actions : int32_t {
    Thinking = 0,
    Shout = 1,
    Place = 2,
    Dizzy = 3,
    Happy = 4,
    Sitting = 5,
    Carrying = 6,
    Convo = 7,
    Giving = 8,
    Brushing = 9,
    Eating = 10,
    Driving = 11,
    HavingMeeting = 12,
};

inline constexpr int ActionsCount = 13;

const char* actionName(Actions action);
bool actionFromName(const std::string& name, Actions& out);
// The procedural pose that shows the gesture.
eng::Pose gesturePose(Actions action);
// Adds one state per gesture: "Action" true and "ActionType" equal to its value. Add them before a
// character's other states, so a gesture wins over walking while "Action" holds.
void addActionGestures(eng::AnimatorController& controller);
// A speaking character's controller: the gestures, then walking on the bool "Walk".
std::shared_ptr<eng::AnimatorController> actorController(const std::string& name);
