/*
 * Draws a number at each enable and, for one result, switches on two children of the panel.
 */
#include "game/effects/BigImageController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

void BigImageController::onEnabled() {
    eng::Object* panel = engine().find("IH_Complete");
    // Four children are required because child(3) is used below, even though `inhouse` is child 1.
    if (!panel || panel->childCount() < 4) {
        eng::Log::error("BigImageController: no \"IH_Complete\" with four children in the scene; nothing to show");
        return;
    }
    inhouse = panel->child(1);
    mine = eng::Random::range(0, 3);
    if (inhouse->activeSelf()) mine = 1;
    if (mine == 1) {
        panel->child(3)->setActive(true);
        inhouse->setActive(true);
    }
}
