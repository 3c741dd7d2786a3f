#pragma once
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

// Immediate-mode GUI for a behaviour's onGui(): each call adds to the frame's draw list on top
// of every canvas. Rectangles are in screen pixels, origin top-left, y down. Outside the GUI
// pass (or without a UiSystem) the calls draw nothing and buttons report no click. A GUI button
// also keeps pointers from the canvases under it (judged by the last GUI pass's buttons).
namespace eng {
class UiSystem;
}

namespace eng::Gui {

void label(const PixelRect& r, const std::string& text);
// True in the GUI pass of the frame in which a press that began on it is released over it.
bool button(const PixelRect& r, const std::string& text);
// Draws a UI texture id (see UiFrameBridge.h) stretched over the rectangle.
void texture(const PixelRect& r, uint32_t texture);

// How the calls draw; change it between calls, it stays until changed back.
struct Style {
    float fontSize = 20;  // pixels
    glm::vec4 textColor{1, 1, 1, 1};
    TextHAlign labelAlign = TextHAlign::Left;
    glm::vec4 buttonColor{0.25f, 0.25f, 0.28f, 0.9f};
    glm::vec4 buttonPressedColor{0.15f, 0.15f, 0.17f, 0.95f};
    glm::vec4 textureTint{1, 1, 1, 1};
};
Style& style();

// The UI system whose GUI pass is running; the UI system sets it around the pass. The calls have
// no object to ask, so the pass in progress is the one process-wide thing they read.
void setPass(UiSystem* ui);

}  // namespace eng::Gui
