#pragma once
#include <glm/glm.hpp>

union SDL_Event;

namespace eng {
class Input;
}

// Feeds one SDL event into the engine's input: keys by SDL's names ("W", "Escape", "Space"),
// mouse position in back-buffer pixels (`pixelsPerPoint` scales window coordinates on high-DPI
// screens), buttons as 0 left, 1 right, 2 middle, the wheel, and fingers as touches in pixels of
// `drawable`. A game controller presses the keys of the same operations: the left stick and the
// d-pad walk and turn (W, S, A, D), A acts (E), X holds (Space), B is back and Start pauses (both
// Escape, the back key that pauses a level). The window's focus arrives as Input::setFocused.
// Returns whether the event was an input event.
bool applyInputEvent(const SDL_Event& event, eng::Input& input, glm::vec2 pixelsPerPoint, glm::ivec2 drawable);
