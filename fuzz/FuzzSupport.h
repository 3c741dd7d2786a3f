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

// Quiet logging into the trace, cleared; call once per input before the reader runs.
inline void startInput() {
    static bool once = [] {
        eng::Log::setQuiet(true);
        eng::Trace::get().captureInMemory(true);
        return true;
    }();
    (void)once;
    eng::Trace::get().clearCaptured();
}

// The error lines logged since startInput().
inline std::vector<std::string> errorLines() {
    std::vector<std::string> out;
    for (const auto& e : eng::Trace::get().capturedOfType("log"))
        if (e["level"] == "error") out.push_back(e["text"].get<std::string>());
    return out;
}

}  // namespace fuzzsupport
