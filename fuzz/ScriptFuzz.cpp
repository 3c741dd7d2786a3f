// Script files are written by hand and handed to the game on its command line: every line that
// reads becomes a command that writes back to a line reading to the same command; every other
// line that is not blank or a comment is exactly one error line naming the file and the line.
#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

using fuzzsupport::check;

namespace {

// Runs parseScript twice over. The first pass reads the raw input, and its commands and error
// lines are matched in line order against a separate tally of the lines that say something. The
// second pass writes each command back to text with line() and its helpers, parses that text alone
// and compares kind, name, argument, seconds and amount. Both passes log to one shared trace, so
// the first pass's errors are copied out before startInput() clears it.
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string number(double v) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

std::string argument(const eng::OpArg& arg) {
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&arg)) return *b ? "true" : "false";
    if (auto* s = std::get_if<std::string>(&arg)) return "\"" + *s + "\"";
    if (auto* f = std::get_if<float>(&arg)) {
        char text[64];
        std::string t(text, std::to_chars(text, text + sizeof text, *f).ptr);
        // A whole float prints without a point, 2.0f as 2, which could be taken for an int; the
        // added .0 keeps its type. 1e+20 has an e already and stays as it is.
        return t.find_first_of(".eE") == std::string::npos ? t + ".0" : t;
    }
    return "";
}

std::string line(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Wait: return "wait " + number(c.seconds);
        case K::KeyDown: return "key " + c.name + " down";
        case K::KeyUp: return "key " + c.name + " up";
        case K::KeyTap: return "key " + c.name + " tap";
        // The float's exact value as a double, so it reads back to the same float.
        case K::Scroll: return "scroll " + number(c.amount.x);
        case K::MouseMove: return "mouse " + number(c.amount.x) + " " + number(c.amount.y);
        // The casts drop a fraction, so a window amount that was not whole would fail the
        // comparison of amount.
        case K::WindowSize: return "window " + std::to_string(int(c.amount.x)) + " " + std::to_string(int(c.amount.y));
        case K::Press:
        case K::Hold:
        case K::Release: {
            std::string verb = c.kind == K::Press ? "press " : c.kind == K::Hold ? "hold " : "release ";
            if (std::holds_alternative<std::monostate>(c.arg)) return verb + c.name;
            return verb + c.name + "(" + argument(c.arg) + ")";
        }
    }
    return "";
}

// Floats compare by their bytes, so -0.0 and 0.0 differ. A float against an int falls through to
// the variant's ==, which is false for different alternatives.
bool sameArgument(const eng::OpArg& a, const eng::OpArg& b) {
    auto* fa = std::get_if<float>(&a);
    auto* fb = std::get_if<float>(&b);
    if (fa && fb) return std::memcmp(fa, fb, sizeof(float)) == 0;
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto commands = parseScript(text, "fuzz.script");
    auto errors = fuzzsupport::errorLines();

    // The lines that say something: not blank once the comment is cut off.
    std::vector<int> meaningful;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // The cut is made at the first #, even one inside quotes.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        if (!trimmed(raw).empty()) meaningful.push_back(number);
    }
    check(commands.size() + errors.size() == meaningful.size(), "a meaningful line is neither a command nor one error");
    size_t c = 0, e = 0;
    for (int number : meaningful) {
        if (c < commands.size() && commands[c].line == number) {
            ++c;
            continue;
        }
        check(e < errors.size() && errors[e].starts_with("fuzz.script:" + std::to_string(number) + ": "),
              "an error line does not name the file and line " + std::to_string(number));
        ++e;
    }
    check(c == commands.size(), "a command carries a line number out of order");

    for (const ScriptCommand& command : commands) {
        if (command.kind == ScriptCommand::Kind::Wait)
            check(std::isfinite(command.seconds) && command.seconds >= 0, "a wait that is not a finite time");
        if (auto* f = std::get_if<float>(&command.arg)) check(std::isfinite(*f), "an argument that is not a number");
        check(std::isfinite(command.amount.x) && std::isfinite(command.amount.y), "a move that is not a number");
        fuzzsupport::startInput();
        const std::string written = line(command);
        auto again = parseScript(written, "again.script");
        check(again.size() == 1, "the written line '" + written + "' does not read back");
        const ScriptCommand& back = again[0];
        // A wait of -0.0 passes the >= 0 check above, and only memcmp notices if its sign is lost.
        check(back.kind == command.kind && back.name == command.name && sameArgument(back.arg, command.arg) &&
                  std::memcmp(&back.seconds, &command.seconds, sizeof(double)) == 0 &&
                  std::memcmp(&back.amount, &command.amount, sizeof(command.amount)) == 0,
              "the written line '" + written + "' reads as another command");
    }
    return 0;
}
