#pragma once
#include "engine/platform/Settings.h"

// Declares every setting the game reads (ads, ad ids, analytics), so that the `--settings` file
// can override them. The front end calls it before it loads the file.
void declareGameSettings(eng::Settings& settings);
