#pragma once
#include <string_view>

namespace eng {

class Trace;

// The platform log: one line to stderr and a `log` trace event per call.
namespace Log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void setQuiet(bool quiet);  // tests silence stderr; the trace still gets every line
// The trace that log lines also go to (the running Services' one; none before). The log is the
// one process-wide sink: any code, engine or not, may log, so it cannot ask an engine for it.
void setTrace(Trace* trace);
Trace* trace();

// Sends the log lines to `trace` while it lives (make it right after the trace), then back to
// where they went before.
class ToTrace {
public:
    explicit ToTrace(Trace& trace) : previous_(Log::trace()) { setTrace(&trace); }
    ~ToTrace() { setTrace(previous_); }
    ToTrace(const ToTrace&) = delete;
    ToTrace& operator=(const ToTrace&) = delete;

private:
    Trace* previous_;
};
}  // namespace Log

}  // namespace eng
