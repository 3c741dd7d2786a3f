#pragma once
#include "engine/core/Behaviour.h"

// Hides the overlay it sits on three seconds after its scene starts.
class load : public eng::Behaviour {
public:
    static constexpr float overlaySeconds = 3;

    void onStarted() override;
    void NOW();  // deactivates its own object

    static void describe(eng::ClassInfo& c);
};
