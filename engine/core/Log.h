#pragma once
#include <string_view>

namespace eng {

// The platform log: one line to stderr and a `log` trace event per call.
namespace Log {
void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void setQuiet(bool quiet);  // tests silence stderr; the trace still gets every line
}  // namespace Log

}  // namespace eng
