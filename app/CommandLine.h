#pragma once
#include <optional>
#include <string>
#include <vector>

// The options of `familyday`.
struct CommandLine {
    bool headless = false;
    std::optional<long> frames;      // end after this many frames
    std::optional<double> seconds;   // end after this much game time
    std::string dataDir;             // empty: the default data folder
    std::string settingsFile;
    std::string scriptFile;
    std::string traceFile;
    std::string screenshotFile;
    std::string autoplay;            // "ep1:N" or "ep1:all"
    bool help = false;

    // Parses argv; on a bad option returns nullopt and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
