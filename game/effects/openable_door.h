#pragma once
#include "engine/core/Behaviour.h"

// A door that swings about its local vertical axis: "e" opens or closes it while a collider
// tagged "Hand" is inside its trigger; the swing eases toward the open or closed angle.
class openable_door : public eng::Behaviour {
public:
    float smooth = 2;
    float DoorOpenAngle = 90;  // degrees
    float DoorCloseAngle = 0;  // degrees
    bool open = false;
    bool enter = false;
    eng::Ref<eng::Object> EnterLabel;  // set in the scene; the door does not read it

    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::ClassInfo& c) { c.name = "openable_door"; }
};
