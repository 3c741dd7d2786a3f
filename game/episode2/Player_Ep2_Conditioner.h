#pragma once
#include "engine/core/Behaviour.h"

namespace eng {
class Collider;
}

// The mother's trigger handler in Episode 2: a "Trigger" object brings up the action button and
// becomes what it acts on; the places she walks into ("ReachCar", "ReachPark", "ReachPark2",
// "ReachHospital") move the story on. There is no handler for leaving a trigger.
class Player_Ep2_Conditioner : public eng::Behaviour {
public:
    eng::Ref<eng::Collider> colObj;  // the "Trigger" object touched last
    eng::Ref<eng::Object> feeder1, feeder2;
    eng::Ref<eng::Object> pram;   // the twins in its children 0 and 1
    eng::Ref<eng::Object> trali;  // the trolley; child 0 the clothes collected into it
    eng::Ref<eng::Object> toy1, toy2;
    eng::Ref<eng::Object> tray;

    void onTriggerEnter(eng::Collider& other) override;
    int reached() const { return reach; }

    static void describe(eng::ClassInfo& c);

private:
    int reach = 0;  // "ReachCar" contacts in this level
};
