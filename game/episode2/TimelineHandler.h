#pragma once
#include "engine/core/Behaviour.h"

#include <memory>

namespace eng {
class Animator;
class AnimatorController;
class Collider;
class Rigidbody;
}  // namespace eng

// Hands a character from gameplay to a cutscene and back: while a cutscene poses it, its animator
// runs no controller, its collider is off and its body is kinematic.
class TimelineHandler : public eng::Behaviour {
public:
    void Init();  // also runs when the object is created
    void IsTimeLine(bool timeline);

    static void describe(eng::ClassInfo& c);
    void onCreated() override { Init(); }

private:
    std::shared_ptr<const eng::AnimatorController> AnimatorController;
    eng::Ref<eng::Animator> m_Animator;
    eng::Ref<eng::Collider> collider;    // may be absent
    eng::Ref<eng::Rigidbody> rigidbody;  // may be absent
};
