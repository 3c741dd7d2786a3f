/*
 * Handles one release of the back key per update, consuming it before any step runs, and lets at
 * most one step act.
 */
#include "game/shell/BackKey.h"

#include "engine/core/Engine.h"

void BackKey::onUpdate() {
    eng::Input& input = engine().input();
    if (!input.backKeyUp()) return;
    input.consumeKey("Escape");
    if (steps.empty()) {
        engine().quit();
        return;
    }
    for (const Step& s : steps) {
        // A default handle means no panel was set; a panel that was set but no longer exists fails
        // the next test, so its step is skipped.
        bool always = s.whenShown.handle() == eng::Handle{};
        if (!always && !(s.whenShown && s.whenShown->activeInHierarchy())) continue;
        if (s.act) s.act();
        return;
    }
}
