#pragma once
#include "engine/core/Behaviour.h"

// The refresh of the more-apps page that DOYU and DOYU1 run at the end of each cycle: the live
// page updates, or, when the page is gone (its scene unloaded), one warning and nothing else.
void refreshMoreAppsPage(const char* who);
