#pragma once
#include <string>

// The game's analytics loggers as the folders outside analytics/ see them: the live
// `GoogleAnalytics` claims the game's tracker when it claims its class-wide instance, the store
// builds' loggers (`GoogleAnalytics_Android`, `GoogleAnalytics_Amazon`) claim theirs, and each
// lets its tracker go when it dies.
class ScreenLogger {
public:
    enum class Tracker { Game, GooglePlay, Amazon };

    virtual ~ScreenLogger() = default;

    // One screen-view hit; returns before the request completes.
    virtual void LogScreen(std::string title) = 0;
    // One event hit; returns at once.
    virtual void LogEvent(std::string titleCat, std::string titleAction) = 0;

    // The tracker's live logger; while there is none, one that skips each hit with a warning line.
    static ScreenLogger& current(Tracker tracker = Tracker::Game);
    static void claim(ScreenLogger* logger, Tracker tracker = Tracker::Game);
    // Only the logger that holds a claim gives it up.
    static void release(const ScreenLogger* logger);
};
