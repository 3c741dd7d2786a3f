#pragma once

namespace eng {
class Engine;
}

// "GameEpisode2": the home, the street and car, the hospital, the clothes shop and the park from
// assets/episode2/, the family, the ten levels, the HUD with the cutscene skip button and the
// dialogue box, and the 25 cutscenes bound to the scene.
void buildEpisode2Scene(eng::Engine& engine);
