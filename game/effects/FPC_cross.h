#pragma once
#include "engine/core/Behaviour.h"

// A cross-hair at the centre of the screen, at the texture's own pixel size; hides the cursor.
class FPC_cross : public eng::Behaviour {
public:
    uint32_t cross = 0;                   // UI texture id
    int crossWidth = 0, crossHeight = 0;  // its pixel size

    void Main();
    void onStarted() override { Main(); }
    void onGui() override;
    static void describe(eng::ClassInfo& c);
};
