#pragma once
#include "engine/core/Behaviour.h"

// A loading picture that a scene hook hides: SceneObject_False hides the object 3 seconds later.
class LoadGifAnim : public eng::Behaviour {
public:
    void SceneObject_False() { invoke("Active_False", 3); }
    void Active_False();
    static void describe(eng::ClassInfo& c);
};
