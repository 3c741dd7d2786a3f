#pragma once

namespace eng {
class Engine;
}

// Puts every scene of the build into the engine's catalogue, the splash at build index 0.
void registerGameScenes(eng::Engine& engine);
