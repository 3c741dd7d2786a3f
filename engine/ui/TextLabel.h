#pragma once
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {

class Object;

// How a label's text looks: size in canvas units, colour and horizontal alignment.
struct TextLabelStyle {
    float size = 36;
    glm::vec4 colour{0, 0, 0, 1};
    TextHAlign align = TextHAlign::Center;
};

// A new child object of `parent` holding one text label, centred vertically in its rect. A label
// never takes the pointer: a press on it goes to what lies under it.
// This one fills the parent's rect.
Text* addTextLabel(Object& parent, const std::string& name, std::string text, const TextLabelStyle& style);
// This one is a fixed-size box: anchors and pivot at `anchor`, pivot offset `position`.
Text* addTextLabel(Object& parent, const std::string& name, std::string text, const TextLabelStyle& style,
                   glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

}  // namespace eng
