/*
 * Keeps its object across scene loads and repeats a countdown that refreshes the more-apps page.
 */
#include "game/moreapps/DOYU.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/moreapps/RefreshTimer.h"

void DOYU::onStarted() {
    engine().keepAcrossLoads(&object());
    if (engine().activeSceneIndex() != 0) return;
    if (eng::Object* canvas = engine().find("Canvas"))
        if (auto* c = canvas->getComponent<eng::Canvas>()) c->setSortingOrder(5);
}

eng::Routine DOYU::Timer() {
    int counter = 30;
    // The counter falls below zero on the 31st one-second wait.
    for (;;) {
        co_await eng::waitSeconds(1);
        if (--counter < 0) break;
    }
    refreshMoreAppsPage("DOYU");
    // A fresh routine carries on the cycle and this one ends.
    startRoutine(Timer());
}

void DOYU::describe(eng::ClassInfo& c) {
    c.name = "DOYU";
    c.operations.add("Timer", &DOYU::Timer);
}
