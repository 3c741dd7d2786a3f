/*
 * A repeating call by name adds the three step angles to the local Euler angles until clickOff
 * cancels it.
 */
#include "game/effects/rotation.h"
#include "engine/core/Object.h"

void rotation::clickOn() { invokeRepeating("rotate", 0, stepSeconds); }

void rotation::clickOff() { cancelInvoke(); }

void rotation::rotate() {
    eng::Transform& t = object().transform();
    // Not scaled by frame time: 6 degrees a step gives about 359 a second.
    t.setLocalEulerAngles(t.localEulerAngles() + glm::vec3(xRotation, yRotation, zRotation));
}

void rotation::describe(eng::ClassInfo& c) {
    c.name = "rotation";
    c.operations.add("clickOn", &rotation::clickOn);
    c.operations.add("clickOff", &rotation::clickOff);
    c.operations.add("rotate", &rotation::rotate);
}
