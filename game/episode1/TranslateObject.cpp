#include "game/episode1/TranslateObject.h"

#include "engine/core/Engine.h"

#include <cmath>

namespace {
// Rises from 0 to `length` and falls back, repeating every 2 x `length`.
float pingPong(float t, float length) {
    float r = std::fmod(t, 2 * length);
    return r <= length ? r : 2 * length - r;
}
}  // namespace

void TranslateObject::onUpdate() {
    glm::vec3 p = transform().position();
    p.x = pingPong(2 * static_cast<float>(engine().time().time), 14) - 7;
    transform().setPosition(p);
}

void TranslateObject::describe(eng::ClassInfo& c) { c.name = "TranslateObject"; }
