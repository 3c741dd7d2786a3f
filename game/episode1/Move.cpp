/*
 * Turns the walk button and the walk keys into forward movement, and reports the level's closing
 * action to the GameManager. Button presses arrive through PlayerWalk, while keys are polled each
 * frame in onUpdate; both meet in walkInput. A change of input runs walkChanged once for the
 * animation and the tutorial, whereas onPhysicsStep reads the input at every step to move her.
 */
#include "game/episode1/Move.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Image.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/CarMove.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/SceneLookup.h"

namespace {
constexpr const char* who = "Move";
}

void Move::onStarted() {
    instance = this;
    rb = object().getComponent<eng::Rigidbody>();
    anim = object().getComponent<eng::Animator>();
}

// The value is kept until the next call. Releasing the button while a walk key is held does not
// stop her, because walkInput puts the key first.
void Move::PlayerWalk(float vertical) {
    forwardValue = vertical;
    walkChanged();
}

void Move::onUpdate() {
    const eng::Input& in = engine().input();
    GameManager* gm = GameManager::instance.get();
    // The keys walk only where the walk button could be pressed: a running level with the button
    // showing and usable (a chore close-up switches it off).
    eng::Image* button = gm && !gm->PlayerControls.empty() ? gm->PlayerControls[0].get() : walkButton.get();
    // Without a GameManager there is no countdown to wait for, so the button alone decides.
    bool usable = (!gm || gm->countdownRunning()) && button && button->isActiveAndEnabled();
    bool held = usable && (in.key("W") || in.key("Up"));
    // Only a change goes on. A button that becomes unusable under a held key also counts as a
    // release, so she stops.
    if (held == walkKey) return;
    walkKey = held;
    walkChanged();
}

void Move::walkChanged() {
    float vertical = walkInput();
    GameManager* gm = GameManager::instance.get();
    // Exact comparison: an input of 0.5 would move her at half speed with the flag false.
    if (anim) anim->setBool(gm && gm->holding ? "HoldWalk" : "Walk", vertical == 1);
    // With no GameManager the tutorial stays pending, not done.
    if (TutDone || !gm) return;
    if (services().store().read(ProgressKeys::CurentLevel) != 0) {
        ep1::setActive(gm->LeftRightBaloon.get(), false);
    } else {
        ep1::setActive(gm->Baloon1.get(), false);
        ep1::setActive(gm->Baloon2.get(), true);
        ep1::setActive(gm->LeftRightBaloon.get(), true);
    }
    TutDone = true;
}

void Move::onPhysicsStep() {
    auto dt = static_cast<float>(eng::Time::fixedDeltaTime);
    eng::Transform& t = transform();
    if (eng::PhysicsWorld* world = engine().system<eng::PhysicsWorld>(); world && rb) {
        bool grounded = world->raycast(t.position(), -glm::vec3(0, 1, 0), groundRay, nullptr,
                                       eng::Layers::defaultRaycastLayers, false, &object());
        if (grounded)
            rb->setVelocity(glm::vec3(0));
        else
            rb->addForce(world->gravity(), eng::ForceMode::Acceleration);
    }
    // Position is written directly, so zeroing the velocity above does not stop the walk. With a
    // step of 0.02 s and input 1 she advances 1 * 2 * 0.02 = 0.04 units.
    t.setPosition(t.position() + t.forward() * (walkInput() * walkSpeed * dt));
}

void Move::EndFunction() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        eng::Log::error("Move.EndFunction: no GameManager in the scene");
        return;
    }
    // One outcome per attempt: a level already won, lost, skipped or left plays no closing picture.
    if (!gm->inPlay()) {
        eng::Log::info("Move.EndFunction: the level is already decided; nothing drives off");
        return;
    }
    if (services().store().read(ProgressKeys::CurentLevel) == 4) {
        eng::Object* level = ep1::childAt(gm->levels.get(), 4, who, "the levels root");
        ep1::setActive(ep1::childAt(level, 3, who, "level 4"), false);
        // The vehicle waiting at child 1 is the car the controller placed there at the start.
        eng::Object* vehicle = gm->CarClone.get();
        if (CarMove* drive = vehicle ? vehicle->getComponent<CarMove>() : nullptr)
            drive->setEnabled(true);
        else
            eng::Log::error("Move.EndFunction: level 4 has no car with a CarMove to drive off");
    }
    // Reached in every level, and in level 4 even when no car was found, so the missing picture
    // does not block completion.
    gm->LevelCompletefunction();
}

void Move::describe(eng::ClassInfo& c) {
    c.name = "Move";
    c.operations.add("PlayerWalk", &Move::PlayerWalk);
    c.operations.add("EndFunction", &Move::EndFunction);
}
