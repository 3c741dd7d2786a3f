#include "game/episode1/CarMove.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Rigidbody.h"

void CarMove::onStarted() {
    // From here the script moves it: no driver, and no physics pulling it back to its old pose.
    if (auto* controller = object().getComponent<eng::CarController>()) controller->setEnabled(false);
    if (auto* body = object().getComponent<eng::Rigidbody>()) body->setKinematic(true);
}

void CarMove::onUpdate() {
    if (gone) return;
    double dt = engine().time().unscaledDeltaTime;
    eng::Transform& t = transform();
    t.setPosition(t.position() - t.forward() * (speed * static_cast<float>(dt)));
    age += dt;
    if (eng::Time::reached(age, lifeSeconds)) {
        gone = true;
        engine().destroy(&object());
    }
}

void CarMove::describe(eng::ClassInfo& c) { c.name = "CarMove"; }
