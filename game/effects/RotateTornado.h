#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

// Circles the world vertical line through `pivot`, turning with it.
class RotateTornado : public eng::Behaviour {
public:
    float speed = 30;  // degrees per second

    void onUpdate() override;
    static void describe(eng::ClassInfo& c) { c.name = "RotateTornado"; }

private:
    glm::vec3 pivot{0, 50, 0};
};
