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

eng::Routine DOYU::Timer() { return refreshCycle(*this, 30, "DOYU"); }

void DOYU::describe(eng::ClassInfo& c) {
    c.name = "DOYU";
    c.operations.add("Timer", &DOYU::Timer);
}
