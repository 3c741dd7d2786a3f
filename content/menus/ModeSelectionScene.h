#pragma once

namespace eng {
class Engine;
}

// "Mode Selection": the two episode cards (Episode 2 behind its video badge until opened), Back,
// Rate and the loading overlay.
void buildModeSelectionScene(eng::Engine& engine);
