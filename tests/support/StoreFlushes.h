#pragma once
#include "engine/core/Trace.h"

#include <string>

namespace testsupport {

// The keys written since the last flush in the captured trace, comma-separated; empty when every
// write so far has been flushed (what was granted would survive a kill now).
inline std::string unflushedWrites() {
    std::string pending;
    for (const auto& e : eng::Trace::get().captured()) {
        if (e["type"] == "pref_flush")
            pending.clear();
        else if (e["type"] == "pref_write")
            pending += (pending.empty() ? "" : ",") + e["key"].get<std::string>();
    }
    return pending;
}

}  // namespace testsupport
