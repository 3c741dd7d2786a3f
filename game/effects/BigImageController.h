#pragma once
#include "engine/core/Behaviour.h"

// Shows the in-house promotion panel ("IH_Complete" child 1, with its child 3) one enable in
// three, and keeps it with child 3 once it shows.
class BigImageController : public eng::Behaviour {
public:
    int mine = 0;
    eng::Ref<eng::Object> inhouse;

    void onEnabled() override;
    static void describe(eng::ClassInfo& c) { c.name = "BigImageController"; }
};
