#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <iostream>

namespace eng::Log {
namespace {
bool quiet = false;

void write(const char* level, std::string_view text) {
    if (!quiet) std::cerr << '[' << level << "] " << text << '\n';
    Trace::get().emit("log", {{"level", level}, {"text", text}});
}
}  // namespace

void info(std::string_view text) { write("info", text); }
void warning(std::string_view text) { write("warning", text); }
void error(std::string_view text) { write("error", text); }
void setQuiet(bool q) { quiet = q; }

}  // namespace eng::Log
