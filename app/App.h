#pragma once
#include "app/CommandLine.h"

// One run of the game from the command line: set-up, the frame loop (headless or in a window)
// and an orderly exit. Returns the process exit code.
int runApp(const CommandLine& options);
