/*
 * Draws two buttons that swap which of two test screens is active; each press activates one object
 * and deactivates the other.
 */
#include "game/ads/admobdemo.h"

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"
#include "game/core/SceneNames.h"

namespace {
// The two references are tested separately, so an empty one does not stop the other from being
// switched.
void show(const eng::Ref<eng::Object>& on, const eng::Ref<eng::Object>& off) {
    if (eng::Object* o = on.get()) o->setActive(true);
    if (eng::Object* o = off.get()) o->setActive(false);
}
}  // namespace

void admobdemo::onGui() {
    if (engine().activeScene() != SceneNames::Test) return;
    if (eng::Gui::button({700, 0, 200, 50}, "Show_Game_Ads")) show(ShowGameAds, ShowIndieAds);
    if (eng::Gui::button({950, 0, 200, 50}, "Show_Indie_Ads")) show(ShowIndieAds, ShowGameAds);
}

void admobdemo::describe(eng::ClassInfo& c) { c.name = "admobdemo"; }
