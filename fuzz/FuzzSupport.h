#pragma once
// What the fuzz targets share: a failed property names itself and aborts, so libFuzzer keeps the
// input; error lines are counted through the trace, with stderr kept quiet.
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzsupport {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
    std::abort();
}

inline void check(bool holds, const std::string& what) {
    if (!holds) fail(what);
}

// The process's trace, kept in memory, with the log written into it and stderr kept quiet; a
// target that runs an engine builds its services on it.
inline eng::Trace& trace() {
    static eng::Trace instance;
    static eng::Log::ToTrace logToTrace = [] {
        eng::Log::setQuiet(true);
        instance.captureInMemory(true);
        return eng::Log::ToTrace(instance);
    }();
    (void)logToTrace;
    return instance;
}

// Clears the trace; call once per input before the reader runs.
inline void startInput() { trace().clearCaptured(); }

// The error lines logged since startInput().
inline std::vector<std::string> errorLines() {
    std::vector<std::string> out;
    for (const auto& e : trace().capturedOfType("log"))
        if (e["level"] == "error") out.push_back(e["text"].get<std::string>());
    return out;
}

}  // namespace fuzzsupport
