/*
 * Takes its first target from the stored level at start, then turns toward whatever Target holds;
 * GameManager rewrites Target as the steps advance. While Target is empty the arrow keeps its
 * rotation.
 */
#include "game/episode1/ArrowLookAt.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "game/core/ProgressKeys.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/SceneLookup.h"

void ArrowLookAt::onStarted() {
    instance = this;
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        eng::Log::error("ArrowLookAt: no GameManager in the scene; the arrow has no target");
        return;
    }
    int level = services().store().read(ProgressKeys::CurentLevel);
    // With 3 stored, this is child 1 of the root's child 3.
    Target = ep1::childAt(ep1::childAt(gm->levels.get(), level, "ArrowLookAt", "the levels root"), 1, "ArrowLookAt",
                          "the level");
}

void ArrowLookAt::onUpdate() {
    if (eng::Object* target = Target.get()) transform().lookAt(target->transform().position());
}

void ArrowLookAt::describe(eng::ClassInfo& c) { c.name = "ArrowLookAt"; }
