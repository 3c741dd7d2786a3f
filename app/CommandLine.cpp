/*
 * Turns the program's arguments into a CommandLine, or into an error message and no result.
 * CommandLine::parse goes through them once, left to right, and stops at the first one it cannot
 * accept; its helpers judge the text of numbers and of the autoplay request. The rule that joins
 * two options waits until the loop ends, so options may come in any order, and a repeated option
 * keeps its last value. `args` must not hold the program's own name, which would be refused as an
 * unknown option.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {
// Succeeds only when the whole text is a number of zero or more: "12x" fails for what is left
// over, "-3" for its sign. A refused number may already stand in `out`, so callers read it only
// after true.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    // stod throws on text without a number and on overflow, hence the catch; "nan" parses but
    // fails `out >= 0`. from_chars reports the same troubles through `ec` instead.
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            return used == text.size() && out >= 0;
        } catch (...) {
            return false;
        }
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size() && out >= 0;
    }
}
std::optional<AutoplayRequest> parseAutoplay(const std::string& text) {
    if (text == "all") return AutoplayRequest{std::nullopt, 0};
    // Both prefixes are four characters long, which substr(4) below counts on: "ep2:7" leaves "7",
    // level 7 of episode 2.
    int episode = text.starts_with("ep1:") ? 1 : text.starts_with("ep2:") ? 2 : 0;
    if (episode == 0) return std::nullopt;
    std::string rest = text.substr(4);
    if (rest == "all") return AutoplayRequest{std::nullopt, episode};
    int level = 0;
    if (!parseNumber(rest, level) || level > 9) return std::nullopt;
    return AutoplayRequest{level, episode};
}
}  // namespace

const char* CommandLine::usage() {
    return "usage: familyday [--headless] [--gles] [--frames N] [--seconds S] [--data-dir DIR] [--settings FILE]\n"
           "                 [--script FILE] [--trace FILE] [--screenshot FILE] [--autoplay "
           "ep1:N|ep1:all|ep2:N|ep2:all|all]\n"
           "                 [--autoplay-passes N] [--idle-frames N]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, and moves `i` past it so that the loop
        // does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--gles") {
            c.gles = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !parseNumber(v, n)) {
                // A missing value has already left its own message, which must not be overwritten.
                // This relies on `error` being empty when parse is called.
                if (error.empty()) error = "--frames needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            c.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !parseNumber(v, s)) {
                if (error.empty()) error = "--seconds needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            c.seconds = s;
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(c.settingsFile)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(c.scriptFile)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(c.traceFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return std::nullopt;
        } else if (a == "--autoplay") {
            if (!value(v)) return std::nullopt;
            c.autoplay = parseAutoplay(v);
            if (!c.autoplay) {
                error = "--autoplay needs ep1:all, ep2:all, all, or ep1:N or ep2:N with N from 0 to 9, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--autoplay-passes") {
            int n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 1) {
                if (error.empty()) error = "--autoplay-passes needs a whole number from 1, not '" + v + "'";
                return std::nullopt;
            }
            c.autoplayPasses = n;
        } else if (a == "--idle-frames") {
            long n = 0;
            if (!value(v) || !parseNumber(v, n)) {
                if (error.empty()) error = "--idle-frames needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            c.idleFrames = n;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // soak() asks whether the options were given, not what they hold, so "--idle-frames 0" needs
    // --autoplay too.
    if (c.soak() && !c.autoplay) {
        error = std::string(c.autoplayPasses ? "--autoplay-passes" : "--idle-frames") + " needs --autoplay";
        return std::nullopt;
    }
    return c;
}
