/*
 * Looks up the character's components once and switches them together between gameplay and
 * cutscene. Init has to run before IsTimeLine, because it saves the controller that leaving a
 * cutscene puts back.
 */
#include "game/episode2/TimelineHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void TimelineHandler::describe(eng::ClassInfo& c) {
    c.name = "TimelineHandler";
    c.operations.add("Init", &TimelineHandler::Init);
    c.operations.add("IsTimeLine", &TimelineHandler::IsTimeLine);
}

void TimelineHandler::Init() {
    eng::Animator* anim = object().getComponent<eng::Animator>();
    if (!anim) eng::Log::error("TimelineHandler on '" + object().name() + "': no Animator to hand to cutscenes");
    m_Animator = anim;
    // Call Init in the gameplay state: during a cutscene the animator's controller is null, and
    // that null would be saved as the one to restore.
    AnimatorController = anim ? anim->controller() : nullptr;
    collider = object().getComponent<eng::Collider>();
    rigidbody = object().getComponent<eng::Rigidbody>();
}

void TimelineHandler::IsTimeLine(bool timeline) {
    if (eng::Animator* anim = m_Animator.get()) anim->setController(timeline ? nullptr : AnimatorController);
    if (eng::Collider* c = collider.get()) c->setEnabled(!timeline);
    if (eng::Rigidbody* rb = rigidbody.get()) rb->setKinematic(timeline);
}
