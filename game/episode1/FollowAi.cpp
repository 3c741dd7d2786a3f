/*
 * Sends the target's position to the agent every frame, while the trigger stops and restarts him
 * through the agent's speed alone, so his destination stays current during a stop.
 */
#include "game/episode1/FollowAi.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

void FollowAi::onStarted() {
    agent = object().getComponent<eng::NavMeshAgent>();
    anim = object().getComponent<eng::Animator>();
}

void FollowAi::onUpdate() {
    eng::Object* target = Target.get();
    if (!target) return;
    glm::vec3 goal = target->transform().position();
    if (agent) agent->setDestination(goal);
    // Measured in a straight line, not along the path; at exactly 2 units he already stands.
    if (anim) anim->setBool("Walk", glm::distance(transform().position(), goal) > walkDistance);
}

void FollowAi::onTriggerEnter(eng::Collider& other) {
    // He stops beside her.
    if (other.object().compareTag("Player") && agent) agent->setSpeed(0);
}

void FollowAi::onTriggerExit(eng::Collider& other) {
    if (other.object().compareTag("Player") && agent) agent->setSpeed(followSpeed);
}

void FollowAi::describe(eng::ClassInfo& c) { c.name = "FollowAi"; }
