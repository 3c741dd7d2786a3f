#pragma once
#include "engine/data/BehaviourRegistry.h"

// The game's behaviours by their class names, for scene data that attaches them; the fields
// listed with each are the ones data may set.
const eng::BehaviourRegistry& gameBehaviours();
