#pragma once
#include "engine/anim/Pose.h"

#include <string>
#include <vector>

namespace eng {

class Animator;

// A condition on one parameter of the animator.
struct AnimCondition {
    enum class Test { True, False, Equals, NotEquals, Greater, Less, Triggered };
    std::string parameter;
    Test test = Test::True;
    float value = 0;  // for Equals, NotEquals (ints), Greater and Less
};

// Which pose a character takes: the first state whose conditions all hold, else the default.
// A state reached through a trigger consumes that trigger and stays for `holdSeconds`.
class AnimatorController {
public:
    struct State {
        Pose pose;
        std::vector<AnimCondition> when;
        float holdSeconds = 0;
    };
    explicit AnimatorController(std::string name, Pose defaultPose = Pose::Idle)
        : name_(std::move(name)), default_(defaultPose) {}
    AnimatorController& add(Pose pose, std::vector<AnimCondition> when, float holdSeconds = 0);

    const std::string& name() const { return name_; }
    Pose defaultPose() const { return default_; }
    // The state that holds for these parameters (null for the default pose).
    const State* select(const Animator& parameters) const;

private:
    std::string name_;
    Pose default_;
    std::vector<State> states_;
};

}  // namespace eng
