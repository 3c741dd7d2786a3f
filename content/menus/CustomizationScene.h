#pragma once

namespace eng {
class Engine;
}

// "Customization": the mother's model under the shop camera, the category chooser, one item
// panel per category, the unlock panel, Next, Back and the loading overlay.
void buildCustomizationScene(eng::Engine& engine);
