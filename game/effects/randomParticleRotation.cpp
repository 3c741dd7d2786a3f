#include "game/effects/randomParticleRotation.h"
#include "engine/core/Object.h"

#include "engine/core/Random.h"

void randomParticleRotation::onEnabled() {
    eng::Transform& t = object().transform();
    glm::vec3 e = t.localEulerAngles();
    // In this order, so a replayed seed gives the same pose.
    if (x) e.x += eng::Random::range(0.f, 1.f) * 360;
    if (y) e.y += eng::Random::range(0.f, 1.f) * 360;
    if (z) e.z += eng::Random::range(0.f, 1.f) * 360;
    t.setLocalEulerAngles(e);
}
