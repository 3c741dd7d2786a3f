#pragma once
#include "engine/core/Behaviour.h"

// Marks a character or prop the follow camera can frame: its height is the vertical size of the
// world box around every mesh it is drawn with.
class PropsObject : public eng::Behaviour {
public:
    float height() const;  // 0 when nothing of it is drawn
    static void describe(eng::ClassInfo& c) { c.name = "PropsObject"; }
};
