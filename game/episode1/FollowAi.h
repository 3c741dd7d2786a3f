#pragma once
#include "engine/core/Behaviour.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng

// The son follows the mother over the navigation mesh, walking while she is more than 2 units
// away, and stands still beside her while she is inside his trigger.
class FollowAi : public eng::Behaviour {
public:
    static constexpr float walkDistance = 2;
    static constexpr float followSpeed = 0.75f;

    eng::Ref<eng::Object> Target;  // whom he follows: the mother

    void onStarted() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::ClassInfo& c);

private:
    eng::Ref<eng::NavMeshAgent> agent;
    eng::Ref<eng::Animator> anim;
};
