/*
 * Writes each log line to stderr unless quieted, and also as an event to the current trace if one
 * is set and enabled.
 */
#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <iostream>

namespace eng::Log {
namespace {
bool quiet = false;
// Not owned: it must be replaced or cleared before the trace it points to dies.
Trace* sink = nullptr;

void write(const char* level, std::string_view text) {
    if (!quiet) std::cerr << '[' << level << "] " << text << '\n';
    if (sink && sink->enabled()) sink->emit("log", {{"level", level}, {"text", text}});
}
}  // namespace

void info(std::string_view text) { write("info", text); }
void warning(std::string_view text) { write("warning", text); }
void error(std::string_view text) { write("error", text); }
void setQuiet(bool q) { quiet = q; }
void setTrace(Trace* t) { sink = t; }
Trace* trace() { return sink; }

}  // namespace eng::Log
