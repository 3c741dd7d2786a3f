/*
 * Turns script text into a list of commands, then plays that list against the engine. parseScript
 * does the checking of words and numbers, so ScriptPlayer runs what it is given without testing it
 * again. On each frame the player runs commands in order until it meets a wait that is not over;
 * `next_` and `resumeAt_` carry its place from one frame to the next. Keys, wheel and mouse go
 * straight to the engine's input, while buttons and window size go through the callbacks in
 * Buttons.
 */
#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace {
// Larger than any screen: a typo is an error line, not a window the desktop cannot place.
constexpr int kLargestWindow = 16384;
// The carriage return is in the set so that scripts with Windows line ends read the same. Text of
// nothing but blanks gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A whole word that is a plain, finite decimal number: strtod alone also takes "nan", "inf" and
// hexadecimal ("0x10").
std::optional<double> plainDecimal(const std::string& text) {
    // The character check keeps out words and hexadecimal; from_chars then decides whether the
    // rest is a number. "1e3" gives 1000, while "1-2" passes the first test and fails the second
    // because text is left over. A leading plus is refused, since from_chars does not take one.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> readSeconds(const std::string& text) {
    auto value = plainDecimal(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// A plain decimal that still fits a float.
bool finiteNumber(const std::string& word, float& out) {
    auto value = plainDecimal(word);
    if (!value) return false;
    out = float(*value);
    return std::isfinite(out);
}

// The name SDL gives the key, as the input sees it ("a" is "A"); empty for a name SDL does not know.
std::string keyName(const std::string& name) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return "";
    return SDL_GetKeyName(key);
}
}  // namespace

// Tries bool, then number, then text, and removes quotes last, so quotes force text: 3 is an int
// but "3" in quotes is a string.
eng::OpArg parseOperationArgument(const std::string& raw) {
    std::string t = trim(raw);
    if (t == "true") return true;
    if (t == "false") return false;
    if (!t.empty()) {
        try {
            size_t used = 0;
            // A point or an exponent letter picks float, so "1e3" becomes 1000.0. Text such as
            // "hello" also comes this way, makes stof throw, and stays text.
            if (t.find_first_of(".eE") == std::string::npos) {
                int v = std::stoi(t, &used);
                // stoi stops at the first character it cannot use: "3x" gives 3 with one of two
                // characters used, so it falls through to text. An int too large throws and ends
                // as text as well.
                if (used == t.size()) return v;
            } else {
                // "nan(e)" and overflows stay text: an operation is never handed a number that is not one.
                float v = std::stof(t, &used);
                if (used == t.size() && std::isfinite(v)) return v;
            }
        } catch (...) {
        }
    }
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
}

std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& source) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error message matches the script
        // file.
        ++number;
        // The first # cuts the line wherever it stands, inside quotes too.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        std::string rest;
        std::getline(words, rest);
        rest = trim(rest);
        // Only reports; each caller must follow it with `continue`, or the faulty command would
        // still be added at the end of the loop.
        auto bad = [&](const std::string& why) {
            eng::Log::error(source + ":" + std::to_string(number) + ": " + why + " in '" + line + "'; line skipped");
        };
        ScriptCommand c{};
        c.line = number;
        if (verb == "wait") {
            auto seconds = readSeconds(rest);
            if (!seconds) {
                bad("wait needs a number of seconds");
                continue;
            }
            c.seconds = *seconds;
            c.kind = ScriptCommand::Kind::Wait;
        } else if (verb == "key") {
            std::istringstream kw(rest);
            std::string name, how;
            kw >> name >> how;
            if (how == "down")
                c.kind = ScriptCommand::Kind::KeyDown;
            else if (how == "up")
                c.kind = ScriptCommand::Kind::KeyUp;
            else if (how == "tap")
                c.kind = ScriptCommand::Kind::KeyTap;
            else {
                bad("key needs a name and down, up or tap");
                continue;
            }
            c.name = keyName(name);
            if (c.name.empty()) {
                bad("unknown key '" + name + "'");
                continue;
            }
        } else if (verb == "scroll" || verb == "mouse") {
            const int count = verb == "scroll" ? 1 : 2;
            std::istringstream nw(rest);
            std::string extra;
            bool ok = true;
            for (int i = 0; i < count && ok; ++i) {
                std::string word;
                nw >> word;
                ok = finiteNumber(word, c.amount[i]);
            }
            // A missing number leaves `word` empty, which finiteNumber refuses, and a word too
            // many is caught by reading `extra`. For scroll only x is filled and y stays 0.
            if (!ok || (nw >> extra)) {
                bad(verb == "scroll" ? "scroll needs one number of notches" : "mouse needs two numbers of pixels");
                continue;
            }
            c.kind = verb == "scroll" ? ScriptCommand::Kind::Scroll : ScriptCommand::Kind::MouseMove;
        } else if (verb == "window") {
            std::istringstream nw(rest);
            std::string extra;
            int size[2] = {0, 0};
            bool ok = true;
            for (int& v : size) {
                std::string word;
                nw >> word;
                std::size_t used = 0;
                try {
                    v = std::stoi(word, &used);
                } catch (...) {
                    ok = false;
                }
                // `ok` is carried along so that a good height cannot hide a bad width. "1280.5"
                // fails because stoi uses only 4 of its 6 characters.
                ok = ok && used == word.size() && v > 0 && v <= kLargestWindow;
            }
            if (!ok || (nw >> extra)) {
                bad("window needs a width and a height in pixels, 1 to " + std::to_string(kLargestWindow));
                continue;
            }
            // Whole numbers up to kLargestWindow fit a float exactly, so the player gets the same
            // size back when it casts to int.
            c.amount = {float(size[0]), float(size[1])};
            c.kind = ScriptCommand::Kind::WindowSize;
        } else if (verb == "press" || verb == "hold" || verb == "release") {
            if (rest.empty()) {
                bad(verb + " needs an operation name");
                continue;
            }
            c.kind = verb == "press"  ? ScriptCommand::Kind::Press
                     : verb == "hold" ? ScriptCommand::Kind::Hold
                                      : ScriptCommand::Kind::Release;
            // The first parenthesis ends the name and the last character must close it. In
            // "Load(3)" `open` is 4 and the size 7, so the argument is 7 - 4 - 2 = 1 character
            // from position 5: "3". Further parentheses in between belong to the argument.
            if (auto open = rest.find('('); open != std::string::npos) {
                if (rest.back() != ')') {
                    bad("an argument needs a closing parenthesis");
                    continue;
                }
                c.name = trim(rest.substr(0, open));
                c.arg = parseOperationArgument(rest.substr(open + 1, rest.size() - open - 2));
            } else {
                c.name = rest;
            }
            if (c.name.empty()) {
                bad(verb + " needs an operation name");
                continue;
            }
        } else {
            bad("unknown command '" + verb + "'");
            continue;
        }
        out.push_back(std::move(c));
    }
    return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, Buttons buttons)
    : commands_(std::move(commands)), buttons_(std::move(buttons)) {}

void ScriptPlayer::beforeFrame(eng::Engine& engine) {
    auto& input = engine.input();
    // A tap's key goes up at the start of the call after the one that pressed it, so one engine
    // step sees it down. This comes before the new commands, so a tap made below is not undone in
    // the same frame.
    for (const auto& k : pendingKeyUps_) input.setKey(k, false);
    pendingKeyUps_.clear();
    // Real time: a script must be able to press Resume on a level that stopped time.
    const double now = engine.time().unscaledTime;
    while (next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_];
        if (c.kind == ScriptCommand::Kind::Wait) {
            // A wait starts when the player reaches it, and -1 means none is running. Waits count
            // from the frame's time, not from the end of the one before: if a wait due at 11.0 is
            // noticed at 11.02, a following "wait 1" ends at 12.02.
            if (resumeAt_ < 0) resumeAt_ = now + c.seconds;
            if (!eng::Time::reached(now, resumeAt_)) return;
            resumeAt_ = -1;
            ++next_;
            continue;
        }
        // Moves on before the command runs, and the callbacks' results are not looked at, so a
        // press that finds no button is not tried again.
        ++next_;
        switch (c.kind) {
            case ScriptCommand::Kind::KeyDown: input.setKey(c.name, true); break;
            case ScriptCommand::Kind::KeyUp: input.setKey(c.name, false); break;
            case ScriptCommand::Kind::KeyTap:
                input.setKey(c.name, true);
                pendingKeyUps_.push_back(c.name);
                break;
            case ScriptCommand::Kind::Press:
                // Calling an empty std::function throws, so each callback is tested first and a
                // command without one does nothing.
                if (buttons_.press) buttons_.press(c.name, c.arg);
                break;
            case ScriptCommand::Kind::Hold:
                if (buttons_.hold) buttons_.hold(c.name);
                break;
            case ScriptCommand::Kind::Release:
                if (buttons_.release) buttons_.release(c.name);
                break;
            case ScriptCommand::Kind::Scroll: input.addScroll(c.amount.x); break;
            case ScriptCommand::Kind::MouseMove: input.setMousePosition(input.mousePosition() + c.amount); break;
            case ScriptCommand::Kind::WindowSize:
                if (buttons_.resizeWindow) buttons_.resizeWindow(int(c.amount.x), int(c.amount.y));
                break;
            // Waits are dealt with above; the case is here so that the switch names every kind.
            case ScriptCommand::Kind::Wait: break;
        }
    }
}
