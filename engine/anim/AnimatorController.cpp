/*
 * Keeps an ordered list of pose states and picks the first one that fits the animator's current
 * parameters. Conditions are only read here, so selecting changes neither the parameters nor any
 * trigger. The order of add() calls is the priority.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"

#include <cmath>

namespace eng {

AnimatorController& AnimatorController::add(Pose pose, std::vector<AnimCondition> when, float holdSeconds) {
    states_.push_back({pose, std::move(when), holdSeconds});
    return *this;
}

namespace {
bool holds(const AnimCondition& c, const Animator& a) {
    using T = AnimCondition::Test;
    float v = a.numberOf(c.parameter);
    switch (c.test) {
        case T::True: return v != 0;
        case T::False: return v == 0;
        // Both sides are rounded first, so 1.6 equals 2; Greater and Less compare the raw values.
        case T::Equals: return std::lround(v) == std::lround(c.value);
        case T::NotEquals: return std::lround(v) != std::lround(c.value);
        case T::Greater: return v > c.value;
        case T::Less: return v < c.value;
        case T::Triggered: return a.isTriggerSet(c.parameter);
    }
    return false;
}
}  // namespace

const AnimatorController::State* AnimatorController::select(const Animator& a) const {
    for (const State& s : states_) {
        bool all = true;
        // With no conditions this stays true, so such a state hides those added after it.
        for (const AnimCondition& c : s.when) all = all && holds(c, a);
        if (all) return &s;
    }
    return nullptr;
}

}  // namespace eng
