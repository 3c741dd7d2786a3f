#pragma once

namespace eng {
class Engine;
}

// "NativeAdScene": a native ad laid out as a page of the game, with a button back to "Test".
void buildNativeAdScene(eng::Engine& engine);
