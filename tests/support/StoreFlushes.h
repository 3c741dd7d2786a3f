#pragma once
#include "engine/core/Trace.h"

#include <string>

namespace testsupport {

// The keys written since the last flush that reached the disk in the captured trace,
// comma-separated; empty when every write so far has been flushed (what was granted would survive
// a kill now).
inline std::string unflushedWrites(const eng::Trace& trace) {
    std::string pending;
    for (const auto& e : trace.captured()) {
        if (e["type"] == "pref_flush" && e.value("saved", true))
            pending.clear();
        else if (e["type"] == "pref_write")
            pending += (pending.empty() ? "" : ",") + e["key"].get<std::string>();
    }
    return pending;
}

}  // namespace testsupport
