#pragma once
#include "engine/core/Behaviour.h"

// The refresh cycle of DOYU and DOYU1 on `owner`: `counter` + 1 one-second waits of game time,
// then the live page updates (or, when the page is gone with its scene, one warning and nothing
// else), then its "Timer" starts again on the same behaviour.
eng::Routine refreshCycle(eng::Behaviour& owner, int counter, const char* who);
