#include "game/moreapps/RefreshTimer.h"

#include "engine/core/Log.h"
#include "game/moreapps/MoreAppsHandler.h"

eng::Routine refreshCycle(eng::Behaviour& owner, int counter, const char* who) {
    for (;;) {
        co_await eng::waitSeconds(1);
        if (--counter < 0) break;
    }
    if (MoreAppsHandler* page = MoreAppsHandler::instance.get())
        page->startRoutine(page->updateUI(false));
    else
        eng::Log::warning(std::string(who) + ": the more-apps page is gone; this refresh is skipped");
    owner.startRoutine("Timer");
}
