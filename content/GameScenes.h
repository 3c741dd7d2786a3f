#pragma once

namespace eng {
class Engine;
}

// Puts every scene of the build into the engine's catalogue, the splash at build index 0, and
// hands the ad facade to the game folders that request ads.
void registerGameScenes(eng::Engine& engine);
