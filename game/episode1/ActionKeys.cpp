/*
 * Turns key events into calls of GameManager's button handlers, in a fixed order each frame: the
 * back key, then the end of a hold, then the keys that start something.
 */
#include "game/episode1/ActionKeys.h"

#include "engine/core/Engine.h"
#include "game/episode1/GameManager.h"

namespace {
bool shown(const eng::Ref<eng::Object>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void ActionKeys::onUpdate() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    const eng::Input& in = engine().input();
    if (in.backKeyUp()) {
        // With both panels up, one press closes only the pause panel.
        if (shown(gm->pauseDailog))
            gm->Resume();
        else if (shown(gm->controllsDailog))
            gm->ControllsOff();
        else if (gm->countdownRunning() && !shown(gm->gameWinDailog) && engine().time().timeScale > 0)
            gm->Pause();
        // A Space released in this same frame is not lost: `holding` stays set and the next frame
        // ends the hold.
        return;
    }
    // A hold that Space started ends with Space, wherever the level has gone meanwhile.
    if (holding && !in.key("Space")) {
        holding = false;
        gm->ActionContinueCancleFun();
    }
    if (!gm->countdownRunning() || engine().time().timeScale <= 0) return;
    GameManager::Prompt prompt = gm->prompt();
    if (in.keyDown("E")) {
        if (prompt == GameManager::Prompt::Action)
            gm->ActionBtnFun();
        else if (prompt == GameManager::Prompt::Drive)
            gm->DriveBtnFun();
    }
    // `holding` keeps a hold begun by the on-screen button from being ended by the Space test
    // above.
    if (in.keyDown("Space") && prompt == GameManager::Prompt::Hold && !holding) {
        holding = true;
        gm->ActionContinueFun();
    }
}
