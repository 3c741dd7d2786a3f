/*
 * Reacts to the start and the disabling of the menu object. Both callbacks read the AmazonAds flag
 * from the progress store, so it has to be written before the menu starts for the ad object to be
 * placed. Disabling chooses a banner request first, then writes POP, then hides children of a
 * panel found by name.
 */
#include "game/ads/MainMenuIH.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/PrefStore.h"
#include "engine/standins/ads/BannerPlugin.h"
#include "game/ads/AddsCalling.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"

void MainMenuIH::onStarted() {
    if (services().store().read(ProgressKeys::AmazonAds) != 1) return;
    const std::string name(amazonAdTemplate);
    if (!engine().hasTemplate(name)) {
        eng::Log::error("MainMenuIH: no object template \"" + name +
                        "\" is registered; the Amazon ad object is not placed");
        return;
    }
    engine().instantiate(name);
}

void MainMenuIH::onDisabled() {
    eng::PrefStore& store = services().store();
    const bool amazon = store.read(ProgressKeys::AmazonAds) == 1;
    const int banner = store.read(ProgressKeys::banner);
    // On the Amazon path 2 gives a 400 by 70 banner and 1 a smart banner; a value such as 0
    // requests none on either path.
    if (banner == 2 || banner == 1) {
        if (amazon) {
            if (eng::BannerPlugin* plugin = eng::BannerPlugin::Instance())
                plugin->showBannerRelative(
                    AddIds::AdmobBannerId_Amazon(),
                    banner == 2 ? eng::PluginAdSize::of(400, 70) : eng::PluginAdSize::SmartBanner(),
                    eng::BannerPlugin::TOP_CENTER, 0, "defaultBanner");
        } else {
            AddsCalling::Top_Banner();
        }
    }
    // Written before the panel lookup, so the early return for a missing panel still leaves POP at
    // 1.
    store.write(ProgressKeys::POP, 1);
    eng::Object* panel = engine().find(std::string(hiddenPanel));
    if (!panel) {
        eng::Log::warning("MainMenuIH: no active object named \"2\"; its first three children stay as they are");
        return;
    }
    for (int i = 0; i < 3 && i < panel->childCount(); ++i) panel->child(i)->setActive(false);
}

void MainMenuIH::describe(eng::ClassInfo& c) { c.name = "MainMenuIH"; }
