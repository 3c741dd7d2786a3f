#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Handles.h"

// Turns its mesh inside out (a sphere seen from within), on a copy of its own: the shared
// primitive other renderers draw stays as it is.
class ReverseNormals : public eng::Behaviour {
public:
    void onStarted() override;
    void onDestroyed() override;
    static void describe(eng::ClassInfo& c) { c.name = "ReverseNormals"; }

private:
    eng::render::MeshHandle copy_;
};
