#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace eng {
class BlendShapes;
class Engine;
}  // namespace eng
struct MotherModel;

// The mother's belly before the twins are born: a rounded piece on the body of every shirt, in
// the shirt's colour, that her "AfterDelivery" blend shape takes away (weight 0: full, 100: gone;
// between, it shrinks). The holder scales its one child, the piece, and hides it when gone.
class PregnancyBelly : public eng::Behaviour {
public:
    eng::BlendShapes* shapes = nullptr;
    glm::vec3 fullScale{1.0f};

    float fullness() const;  // 1 before the delivery, 0 after
    void onStarted() override { apply(); }
    void onLateUpdate() override { apply(); }
    static void describe(eng::ClassInfo& c) { c.name = "PregnancyBelly"; }

private:
    void apply();
};

// Gives every shirt of `mother` its belly, read from `shapes`.
void addPregnancyBellies(eng::Engine& engine, const MotherModel& mother, eng::BlendShapes* shapes);
