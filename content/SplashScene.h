#pragma once

namespace eng {
class Engine;
}

// The splash: the game's title over a soft background, and the `splash` behaviour.
void buildSplashScene(eng::Engine& engine);
