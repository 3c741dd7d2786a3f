#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

// On the layer that holds the navigation markers' pictures: a marker that its target put behind
// one of the `panels` at the top of the HUD (the countdown over the road's far end) moves down to
// just under that panel, so the place it marks still shows and the panel still reads. Made after
// the markers, so it runs after they have placed their pictures for the frame.
class MarkersKeepClear : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Object>> panels;
    float gap = 8;  // canvas units between the panel's bottom edge and the marker

    void onLateUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "MarkersKeepClear"; }
};
