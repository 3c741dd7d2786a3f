#include "game/moreapps/DOYU1.h"

#include "game/moreapps/RefreshTimer.h"

eng::Routine DOYU1::Timer() { return refreshCycle(*this, 10, "DOYU1"); }

void DOYU1::describe(eng::ClassInfo& c) {
    c.name = "DOYU1";
    c.operations.add("Timer", &DOYU1::Timer);
}
