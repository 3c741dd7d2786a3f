#pragma once
#include "engine/ui/OperationBinding.h"

#include <string>
#include <vector>

// A scene-configured list of calls, fired in order: what cutscene start and end events and
// dialogue steps run.
using EventList = std::vector<eng::OperationBinding>;

inline void fireEvents(const EventList& events, const std::string& owner) {
    for (const eng::OperationBinding& call : events) call.call(owner);
}
