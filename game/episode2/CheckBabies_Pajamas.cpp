/*
 * Sets a baby model's clothes and sickness once, at start, from the saved level.
 */
#include "game/episode2/CheckBabies_Pajamas.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "game/core/ProgressKeys.h"
#include "game/episode2/SceneObjects.h"

void CheckBabies_Pajamas::describe(eng::ClassInfo& c) { c.name = "CheckBabies_Pajamas"; }

void CheckBabies_Pajamas::onStarted() {
    const int level = services().store().read(ProgressKeys::Ep2_currentLvl);
    if (level > 5) {
        ep2::setActive(diaper, false);
        ep2::setActive(pajama, true);
        ep2::setActive(body, false);
    }
    // A separate test, because level 8 also passes the one above: that baby wears pyjamas and is
    // sick, while 6 and 7 only change clothes.
    if (level == 8)
        if (auto* anim = object().getComponent<eng::Animator>()) anim->setBool("sick", true);
}
