#pragma once
#include "engine/core/Behaviour.h"

// Ad test screen: each network fired by hand; the unlabelled network buttons carry the network's name.
class ShowIndieAds : public eng::Behaviour {
public:
    void onGui() override;

    static void describe(eng::ClassInfo& c);
};
