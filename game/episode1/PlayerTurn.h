#pragma once
#include "engine/core/Behaviour.h"

// The left and right controls of the mother: she turns on the spot while one is held (the
// on-screen hold buttons, or A and D on a desktop keyboard). Walking itself is Move's.
class PlayerTurn : public eng::Behaviour {
public:
    static constexpr float degreesPerSecond = 120;

    void TurnLeft(bool held) { left = held; }
    void TurnRight(bool held) { right = held; }
    float turnInput() const;  // -1 left, +1 right, 0 none or both

    void onPhysicsStep() override;

    static void describe(eng::ClassInfo& c);

private:
    bool left = false, right = false;
};
