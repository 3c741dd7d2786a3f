#pragma once
#include <optional>
#include <string>
#include <vector>

// What `--autoplay` asks of the built-in player: one Episode 1 level, or all of them from the splash.
struct AutoplayRequest {
    std::optional<int> level;  // absent: every level, through the menus
    bool operator==(const AutoplayRequest&) const = default;
};

// The options of `familyday`.
struct CommandLine {
    bool headless = false;
    std::optional<long> frames;      // end after this many frames
    std::optional<double> seconds;   // end after this much run time (unscaled: pauses count)
    std::string dataDir;             // empty: the default data folder
    std::string settingsFile;
    std::string scriptFile;
    std::string traceFile;
    std::string screenshotFile;
    std::optional<AutoplayRequest> autoplay;  // from "ep1:N" (N 0 to 9) or "ep1:all"
    bool help = false;

    // Parses argv; on a bad option returns nullopt and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
