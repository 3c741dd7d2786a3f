/*
 * Repeats a countdown that refreshes the more-apps page: from 10, the counter falls below zero on
 * the eleventh wait.
 */
#include "game/moreapps/DOYU1.h"

#include "game/moreapps/RefreshTimer.h"

eng::Routine DOYU1::Timer() {
    int counter = 10;
    for (;;) {
        co_await eng::waitSeconds(1);
        if (--counter < 0) break;
    }
    refreshMoreAppsPage("DOYU1");
    startRoutine(Timer());
}

void DOYU1::describe(eng::ClassInfo& c) {
    c.name = "DOYU1";
    c.operations.add("Timer", &DOYU1::Timer);
}
