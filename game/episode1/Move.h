#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

namespace eng {
class Animator;
class Image;
class Rigidbody;
}  // namespace eng

// The mother walks forward at 2 units a second while the walk button (or W or Up on a desktop
// keyboard) is held, falls under gravity when there is no ground just below her, and runs the
// first-level walking tutorial at the first press. Never turns her.
class Move : public eng::Behaviour {
public:
    static constexpr float walkSpeed = 2;
    static constexpr float groundRay = 0.05f;  // how far below her feet counts as standing

    static inline eng::Instance<eng::Ref<Move>> instance;  // the live mover; set when it starts

    void onStarted() override;
    void onUpdate() override;  // the walk keys
    void onPhysicsStep() override;

    void PlayerWalk(float vertical);  // 1 when the walk button is pressed, 0 when released
    void EndFunction();               // the level's closing action has played

    float walkInput() const { return walkKey ? 1.0f : forwardValue; }

    // The on-screen Walk control the W and Up keys stand for, where no GameManager names it (the
    // second episode): the keys walk while it shows and can be pressed.
    eng::Ref<eng::Image> walkButton;

    static void describe(eng::ClassInfo& c);

private:
    void walkChanged();  // the animation and the tutorial follow the walk input

    bool TutDone = false;
    bool walkKey = false;  // W or Up held while the walk button could be pressed
    float forwardValue = 0;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<eng::Animator> anim;
};
