/*
 * Brings a row of level buttons in line with stored progress: reached levels become clickable, and
 * the badge marks the next one. Buttons beyond that are left as they are.
 */
#include "game/shell/LevelButtons.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "game/core/Progress.h"

namespace {
void setBadge(eng::Object& button, bool shown) {
    if (button.childCount() == 0) {
        eng::Log::error("level button '" + button.name() + "' has no unlock badge (child 0)");
        return;
    }
    button.child(0)->setActive(shown);
}
}  // namespace

namespace LevelButtons {

void refresh(eng::Object& buttons, const eng::PrefStore& store, std::string_view unlockedKey) {
    int count = buttons.childCount();
    // The upper bound is inclusive. With unlocked level 2 and five buttons, 0 to 2 become
    // clickable and badge 3 stays on.
    for (int i = 0; i <= Progress::unlockedLevel(store, unlockedKey) && i < count; ++i) {
        eng::Object& button = *buttons.child(i);
        if (auto* b = button.getComponent<eng::Button>())
            b->setInteractable(true);
        else
            eng::Log::error("level button '" + button.name() + "' has no Button");
        setBadge(button, false);
        // The next pass clears this badge again if that level is unlocked too, so the ascending
        // order matters.
        if (i + 1 < count) setBadge(*buttons.child(i + 1), true);
    }
}

}  // namespace LevelButtons
