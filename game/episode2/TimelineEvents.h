#pragma once
#include "engine/core/Behaviour.h"
#include "game/episode2/EventList.h"

// Turns its object being switched on and off (a cutscene's set-piece) into start and end events.
class TimelineEvents : public eng::Behaviour {
public:
    EventList OnTimelineStart;
    EventList OnTimelineEnd;

    static void describe(eng::ClassInfo& c) { c.name = "TimelineEvents"; }
    void onEnabled() override { fireEvents(OnTimelineStart, "TimelineEvents on '" + object().name() + "'"); }
    void onDisabled() override { fireEvents(OnTimelineEnd, "TimelineEvents on '" + object().name() + "'"); }
};
