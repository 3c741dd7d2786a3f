#include "game/shell/GoAwayAtEscapeKey.h"

#include "engine/core/Engine.h"

void GoAwayAtEscapeKey::onUpdate() {
    eng::Input& input = engine().input();
    if (!input.backKeyUp()) return;
    object().setActive(false);
    // One panel per release: the key closes nothing else and the screen does not go back too.
    input.consumeKey("Escape");
}
