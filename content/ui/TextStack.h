#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class Text;
}

// A panel that sizes itself to its texts, so a long line never spills over its edge or onto the
// next one: the texts stack from the top in the order given, each wrapped at the panel's width
// less the padding, with `gap` between them. The top edge stays where the layout put it and the
// panel grows or shrinks downward; an empty or hidden text takes no room. `below` (if set) is
// kept `belowGap` under the panel's bottom edge, so what sits under the panel moves with it.
// Sizes are canvas units; the texts are measured as the UI draws them, for the screen at hand.
class TextStack : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Text>> texts;  // top to bottom
    float padding = 24;
    float gap = 10;
    float minHeight = 0;
    eng::Ref<eng::Object> below;
    float belowGap = 12;

    void onStarted() override { arrange(); }
    void onLateUpdate() override { arrange(); }
    // Lays the texts out and resizes the panel now.
    void arrange();

    static void describe(eng::ClassInfo& c) { c.name = "TextStack"; }

private:
    bool pinned_ = false;  // the panel's pivot is at its top edge
    // What the last arrangement was made for: the texts shown (hidden ones empty), their sizes,
    // the screen and the panel's width.
    std::vector<std::string> shown_;
    std::vector<float> sizes_;
    glm::ivec2 screen_{0};
    float width_ = 0;
};
