#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

// The mother's trigger handler: which step she stands at (the last "Action", "EnterPoint" or
// "ActionContinue" trigger touched) and which button shows for it. Dresses her in the stored
// outfit when it is created.
class PlayerConditioner : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<PlayerConditioner>> instance;  // the live handler; set when it is created

    eng::Ref<eng::Object> CollInfo;        // the trigger object of the current step
    eng::Ref<eng::Object> BabyChild;       // the baby in her arms
    eng::Ref<eng::Object> arrow;           // the arrow over her; carries ArrowLookAt
    eng::Ref<eng::Object> BreakFastPlate;  // in her hands
    eng::Ref<eng::Object> Bag;             // the school bag in her hands
    eng::Ref<eng::Object> Feeder;          // the baby's bottle in her hands
    eng::Ref<eng::Object> ShopingBags;     // child 0 and 1: the bags of the first and second shopping step
    eng::Ref<eng::Object> Guitar;          // shown in level 7
    // Outfit roots, one child per item (0 to 4); Shoes1 and Shoes2 are the left and right shoe.
    eng::Ref<eng::Object> Shirts, Pents, Hair, Hats, Shoes1, Shoes2;

    void onCreated() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    static void describe(eng::ClassInfo& c);

private:
    int shirtno = 0, pentno = 0, hairno = 0, hatno = 0, shoeno = 0;
};
