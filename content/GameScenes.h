#pragma once

namespace eng {
class Engine;
}

// Puts every scene of the build into the engine's catalogue, the splash at build index 0, and
// hands the ad facade to the game folders that request ads; from then on the player is told on
// screen when progress cannot be saved.
void registerGameScenes(eng::Engine& engine);
