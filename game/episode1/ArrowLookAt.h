#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"

// An arrow over the mother or over the car that turns toward the current target every frame.
class ArrowLookAt : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<ArrowLookAt>> instance;  // the arrow that started last

    eng::Ref<eng::Object> Target;  // where it points; child 1 of the current level at start

    void onStarted() override;
    void onUpdate() override;

    static void describe(eng::ClassInfo& c);
};
