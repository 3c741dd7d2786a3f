#pragma once

namespace eng {
class Engine;
}

// "Test": the ad test screens, drawn in the immediate-mode GUI pass.
void buildTestScene(eng::Engine& engine);
