#pragma once
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// A rectangle in screen pixels, origin top-left, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;

    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    PixelRect intersect(const PixelRect& o) const;  // empty (w or h 0) when they do not overlap
    bool operator==(const PixelRect&) const = default;
};

enum class ImageFill : uint8_t { None, Horizontal, Radial360 };
enum class FillOrigin : uint8_t { Left, Right };  // where a horizontal fill starts
enum class TextHAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

struct UiRectCommand {
    PixelRect rect;
    glm::vec4 color{1.0f};  // RGBA 0..1; alpha already multiplied by the canvas groups above it
    uint32_t texture = 0;   // 0: plain colour
    ImageFill fill = ImageFill::None;
    float fillAmount = 1;                      // 0..1
    FillOrigin fillOrigin = FillOrigin::Left;  // Horizontal
    bool fillClockwise = true;                 // Radial360, which always starts at the top
    std::optional<PixelRect> clip;             // scissor, set inside scrolling lists
    float rotation = 0;                        // degrees about the rect's centre, counter-clockwise
    float radius = 0;                          // rounded corners, pixels
    float feather = 0;                         // a soft edge fading out over this many pixels (shadows)
};

struct UiTextCommand {
    std::string text;  // UTF-8; '\n' breaks lines
    PixelRect rect;
    float pixelSize = 20;
    glm::vec4 color{0, 0, 0, 1};
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    bool wrap = true;  // word wrap at the rect's width
    std::optional<PixelRect> clip;
};

using UiDrawCommand = std::variant<UiRectCommand, UiTextCommand>;

// Everything the UI draws in one frame, in draw order (later on top): the canvases by sorting
// order, then the immediate-mode GUI pass. Renderer-neutral; the front end hands it on.
struct UiDrawList {
    int screenWidth = 0, screenHeight = 0;
    std::vector<UiDrawCommand> commands;

    void clear() { commands.clear(); }
    void add(UiRectCommand c) { commands.emplace_back(std::move(c)); }
    void add(UiTextCommand c) { commands.emplace_back(std::move(c)); }
    std::vector<const UiRectCommand*> rects() const;  // the rectangle commands, in order
    std::vector<const UiTextCommand*> texts() const;  // the text commands, in order
};

// Width in pixels of one line of text at a pixel size; the front end plugs the real font in.
using TextMeasure = std::function<float(const std::string& text, float pixelSize)>;

// The stand-in until a font is plugged in: 0.55 of the size per code point.
float roughTextWidth(const std::string& text, float pixelSize);

}  // namespace eng
