#pragma once

namespace eng {
class Engine;
}

// "Game Play", Episode 1: the house, the street, the shop and the school from assets/episode1/
// world.json; the ten levels with their targets, triggers and trails from levels.json; the mother
// in her stored outfit, the son, the car template; the HUD and panels from hud.json, with every
// button bound to its operation by name.
void buildGamePlayScene(eng::Engine& engine);
