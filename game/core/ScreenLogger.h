#pragma once
#include <string>

// The game's analytics logger as the folders outside analytics/ see it: the live
// `GoogleAnalytics` claims it when it claims its class-wide instance and lets it go when it dies.
class ScreenLogger {
public:
    virtual ~ScreenLogger() = default;

    // One screen-view hit; returns before the request completes.
    virtual void LogScreen(std::string title) = 0;
    // One event hit; returns at once.
    virtual void LogEvent(std::string titleCat, std::string titleAction) = 0;

    // The live logger; while there is none, one that skips each hit with a warning line.
    static ScreenLogger& current();
    static void claim(ScreenLogger* logger);
    // Only the logger that holds the claim gives it up.
    static void release(const ScreenLogger* logger);
};
