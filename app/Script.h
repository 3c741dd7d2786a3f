#pragma once
#include "engine/core/Operations.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

// A script of timed inputs, one per line, `#` starts a comment:
//   wait S                      real seconds before the next line (a paused game does not hold it)
//   key NAME down|up|tap        NAME as SDL names keys; Escape is the back key
//   press OPERATION[(ARG)]      click the button bound to that operation (and argument)
//   hold OPERATION / release OPERATION   press and release a hold button
//   scroll NOTCHES              turn the mouse wheel (positive: forward) in this frame
//   mouse DX DY                 move the mouse by DX, DY pixels (right, down) in this frame
//   window W H                  resize the game's window to W x H (as a player dragging its edge)
struct ScriptCommand {
    enum class Kind { Wait, KeyDown, KeyUp, KeyTap, Press, Hold, Release, Scroll, MouseMove, WindowSize };
    Kind kind;
    double seconds = 0;
    glm::vec2 amount{0};  // the wheel's notches in x, the mouse's move, or the window's size
    std::string name;     // key name or operation
    eng::OpArg arg;
    int line = 0;
};

// Parses script text. A line it cannot read is an error line naming the line, and is skipped.
std::vector<ScriptCommand> parseScript(const std::string& text, const std::string& source);

// "3" is an int, "0.5" a float, "true"/"false" a bool, anything else (quotes removed) a string.
eng::OpArg parseOperationArgument(const std::string& text);

// Plays a script against the engine, one frame at a time, before each engine step.
class ScriptPlayer {
public:
    struct Buttons {
        std::function<bool(const std::string& op, const eng::OpArg& arg)> press;
        std::function<bool(const std::string& op)> hold;
        std::function<bool(const std::string& op)> release;
        std::function<void(int width, int height)> resizeWindow;  // none: the line does nothing
    };

    ScriptPlayer(std::vector<ScriptCommand> commands, Buttons buttons);
    void beforeFrame(eng::Engine& engine);  // runs every command that is due
    bool finished() const { return next_ >= commands_.size() && pendingKeyUps_.empty(); }

private:
    std::vector<ScriptCommand> commands_;
    Buttons buttons_;
    size_t next_ = 0;
    double resumeAt_ = -1;  // unscaled time at which the current wait ends
    std::vector<std::string> pendingKeyUps_;
};
