/*
 * Intersects pixel rects, picks commands of one kind out of the draw list, and estimates text
 * width without a font.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace eng {

PixelRect PixelRect::intersect(const PixelRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // For x spans 0..10 and 20..30, x1 - x0 is -10, which becomes width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::vector<const UiRectCommand*> UiDrawList::rects() const {
    // The pointers lead into commands, so adding to or clearing the list can leave them dangling.
    std::vector<const UiRectCommand*> out;
    for (const auto& c : commands)
        if (const auto* r = std::get_if<UiRectCommand>(&c)) out.push_back(r);
    return out;
}

std::vector<const UiTextCommand*> UiDrawList::texts() const {
    std::vector<const UiTextCommand*> out;
    for (const auto& c : commands)
        if (const auto* t = std::get_if<UiTextCommand>(&c)) out.push_back(t);
    return out;
}

float roughTextWidth(const std::string& text, float pixelSize) {
    // Continuation bytes (10xxxxxx) do not start a code point.
    auto codepoints = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    // Three code points at size 20 measure 33 pixels.
    return 0.55f * pixelSize * static_cast<float>(codepoints);
}

}  // namespace eng
