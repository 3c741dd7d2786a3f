#pragma once

namespace eng {
class Engine;
}

// The two level lists: ten level buttons each, closed ones greyed, the first closed one carrying
// its video badge once the list refreshes; Back, Rate and the loading overlay.
void buildLevelSelectionScene(eng::Engine& engine);     // "LevelSelection", Episode 1
void buildLevelSelectionEp2Scene(eng::Engine& engine);  // "LevelSelectionEp2", Episode 2
