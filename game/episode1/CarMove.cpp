#include "game/episode1/CarMove.h"

#include "engine/core/Engine.h"

void CarMove::onStarted() { engine().destroy(&object(), lifeSeconds); }

void CarMove::onUpdate() {
    eng::Transform& t = transform();
    t.setPosition(t.position() - t.forward() * (speed * static_cast<float>(engine().time().deltaTime)));
}

void CarMove::describe(eng::ClassInfo& c) { c.name = "CarMove"; }
