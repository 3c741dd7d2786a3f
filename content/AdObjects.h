#pragma once

namespace eng {
class Engine;
}

// The run's ad objects, made in the splash (the scene that loads once per run) and kept across
// loads: the start-up `Adds` with its switches from the settings, the adapter, the video ad
// helper and the banner plugin's initialiser. Also registers the Amazon build's ad object "AdC".
void createPersistentAdObjects(eng::Engine& engine);
