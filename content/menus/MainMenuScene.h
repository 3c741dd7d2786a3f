#pragma once

namespace eng {
class Engine;
}

// "Main Menu": title, Play, Choose Episode, the three link buttons and the loading overlay.
void buildMainMenuScene(eng::Engine& engine);
