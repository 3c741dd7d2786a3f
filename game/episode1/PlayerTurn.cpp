/*
 * Turns the object about its vertical axis while a button or key is held, reading the input afresh
 * on each physics step.
 */
#include "game/episode1/PlayerTurn.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

float PlayerTurn::turnInput() const {
    const eng::Input& in = engine().input();
    bool l = left || in.key("A") || in.key("Left");
    bool r = right || in.key("D") || in.key("Right");
    return static_cast<float>(r) - static_cast<float>(l);
}

// With a step of 0.02 s, holding right turns 1 * 120 * 0.02 = 2.4 degrees.
void PlayerTurn::onPhysicsStep() {
    float turn = turnInput();
    // Positive yaw turns +Z toward +X: to her right.
    if (turn != 0)
        transform().rotate({0, 1, 0}, turn * degreesPerSecond * static_cast<float>(eng::Time::fixedDeltaTime), true);
}

void PlayerTurn::describe(eng::ClassInfo& c) {
    c.name = "PlayerTurn";
    c.operations.add("TurnLeft", &PlayerTurn::TurnLeft);
    c.operations.add("TurnRight", &PlayerTurn::TurnRight);
}
