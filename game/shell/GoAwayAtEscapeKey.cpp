#include "game/shell/GoAwayAtEscapeKey.h"

#include "engine/core/Engine.h"

void GoAwayAtEscapeKey::onUpdate() {
    if (engine().input().backKeyUp()) object().setActive(false);
}
