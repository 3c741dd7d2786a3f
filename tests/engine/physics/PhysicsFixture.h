/*
 * Builds a small physics world for tests: boxes are laid out through helpers that wrap one
 * another, with body() adding a Rigidbody to what box() returns. Time moves on when a test calls
 * frames() or seconds().
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestServices.h"

#include <glm/glm.hpp>

#include <string>

// An engine with a physics world and helpers to lay out boxes.
struct PhysicsScene {
    // Declared before world, which is built from it and must be destroyed first.
    testsupport::TestEngine engine;
    eng::PhysicsWorld world{engine};

    eng::Object* box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
        eng::Object* o = engine.createObject(name);
        o->transform().setPosition(position);
        auto* c = o->addComponent<eng::BoxCollider>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    // Centred at -0.5 with height 1, so the top surface lies at y = 0.
    eng::Object* floor(float size = 40) { return box("Floor", {0, -0.5f, 0}, {size, 1, size}); }
    eng::Object* body(const std::string& name, glm::vec3 position, glm::vec3 size, bool kinematic = false) {
        eng::Object* o = box(name, position, size);
        auto* rb = o->addComponent<eng::Rigidbody>();
        rb->setKinematic(kinematic);
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step(1.0 / 60);
    }
    // Adding 0.5 rounds to the nearest frame: 4 seconds give 240.5, cut to 240.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
};
