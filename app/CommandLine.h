#pragma once
#include <optional>
#include <string>
#include <vector>

// What `--autoplay` asks of the built-in player: one level of an episode, all of an episode's
// levels from the splash, or both episodes' in turn.
struct AutoplayRequest {
    std::optional<int> level;  // absent: every level, through the menus
    int episode = 1;           // 1 or 2; 0 both, Episode 1 first (always with every level)
    bool operator==(const AutoplayRequest&) const = default;
};

// The options of `familyday`.
struct CommandLine {
    bool headless = false;
    bool gles = false;              // draw through an OpenGL ES 3.0 context, the phone's renderer
    std::optional<long> frames;     // end after this many frames
    std::optional<double> seconds;  // end after this much run time (unscaled: pauses count)
    std::string dataDir;            // empty: the default data folder
    std::string settingsFile;
    std::string scriptFile;
    std::string traceFile;
    std::string screenshotFile;
    std::optional<AutoplayRequest> autoplay;  // from "ep1:N", "ep2:N" (N 0 to 9), "ep1:all", "ep2:all" or "all"
    // A soak run (either set, with --autoplay): the autoplay this many times in one process, the
    // main menu between passes, and this many frames of the main menu after the last.
    std::optional<int> autoplayPasses;  // 1 or more
    std::optional<long> idleFrames;
    bool soak() const { return autoplayPasses || idleFrames; }
    bool help = false;

    // Parses argv; on a bad option returns nullopt and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
