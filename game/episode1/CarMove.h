#pragma once
#include "engine/core/Behaviour.h"

// A vehicle that drives off backwards at 5 units a second and is gone 10 seconds after it starts.
// Disabled in the scene until Move.EndFunction enables it. It keeps real time, not game time: it is
// the level's closing picture, and the win panel that comes with it holds game time still.
class CarMove : public eng::Behaviour {
public:
    static constexpr float speed = 5;
    static constexpr float lifeSeconds = 10;

    void onStarted() override;
    void onUpdate() override;

    static void describe(eng::ClassInfo& c);

private:
    double age = 0;  // real seconds since it started
    bool gone = false;
};
