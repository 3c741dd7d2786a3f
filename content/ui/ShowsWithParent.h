#pragma once
#include "engine/core/Behaviour.h"

// A part of a control that shows only while the control's own picture does: when the game turns
// a button's image off (the walk button while she sits at the guitar), its caption goes with it;
// a marker's inner rings hide with the marker.
class ShowsWithParent : public eng::Behaviour {
public:
    void onLateUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "ShowsWithParent"; }
};
