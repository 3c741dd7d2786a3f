#pragma once
#include "engine/core/Behaviour.h"

// The desktop keys of a level, acting as the buttons they stand for: E presses the action or
// drive button that shows, Space holds the press-and-hold button while it is down, Escape (the
// back key) pauses a running level and closes the pause panel or the controls help again. They
// act only while the level is being played (countdown running, time not stopped), as the buttons
// can only be reached then.
class ActionKeys : public eng::Behaviour {
public:
    void onUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "ActionKeys"; }

private:
    bool holding = false;  // Space started the press-and-hold
};
