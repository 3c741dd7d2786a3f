#pragma once

namespace eng {
class Engine;
}

// The family at home behind a menu: the house of Episode 1's world seen over its garden wall
// like a doll's house, the mother in her stored outfit with the baby in her arms and the son
// beside her, under a camera that drifts slowly. Built with the same builders as the level, so
// it looks like the game. Gives the scene its camera and sun; a bad file is one error line and
// the backdrop goes on without that piece.
void buildHomeBackdrop(eng::Engine& engine);
