/*
 * Starts the page's update as a routine on the page itself, which is looked up anew on each call.
 */
#include "game/moreapps/RefreshTimer.h"

#include "engine/core/Log.h"
#include "game/moreapps/MoreAppsHandler.h"

void refreshMoreAppsPage(const char* who) {
    MoreAppsHandler* page = MoreAppsHandler::instance.get();
    if (!page) {
        eng::Log::warning(std::string(who) + ": the more-apps page is gone; this refresh is skipped");
        return;
    }
    page->startRoutine(page->updateUI(false));
}
