#pragma once
#include "engine/render/Font.h"
#include "engine/render/Frame.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace eng::render {

class RenderResources;

// The triangles of one UI rect in pixels, with fill and rotation applied, and the texture UV of
// each vertex. Appends to the three arrays (indices refer to the appended vertices).
void buildRectGeometry(const UiRect& rect, std::vector<glm::vec2>& positions, std::vector<glm::vec2>& uvs,
                       std::vector<uint32_t>& indices);

struct UiVertex {
    float x, y;  // pixels, y down
    float u, v;
    uint8_t r, g, b, a;
};

// What a UI batch samples: a texture, or a page of the glyph atlas (coverage as alpha).
struct UiTextureRef {
    enum class Kind : uint8_t { Texture, GlyphPage };
    Kind kind = Kind::Texture;
    TextureHandle texture;
    int page = 0;
    friend bool operator==(const UiTextureRef&, const UiTextureRef&) = default;
};

struct UiBatch {
    UiTextureRef texture;
    std::optional<Rect> clip;
    uint32_t firstIndex = 0, indexCount = 0;
};

// The whole UI of a frame as one vertex array and batches in draw order (a batch ends where the
// texture or the clip changes). Plain-colour rects draw from the solid block of a glyph page once
// one exists, so panels and their labels share a batch. Shared by every renderer, so their counts
// agree.
struct UiGeometry {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
    int rects = 0, texts = 0, glyphs = 0;

    void clear();
    void build(const Frame& frame, RenderResources& resources);
    void addRect(const UiRect& rect, TextureHandle texture);
    // A plain-colour rect, drawn from the solid block of glyph page `page`.
    void addSolidRect(const UiRect& rect, int page);
    void addText(const UiText& text, Font& font);

private:
    void beginBatch(const UiTextureRef& tex, const std::optional<Rect>& clip);
    void appendRect(const UiRect& rect, const UiTextureRef& tex, bool solid);
    void appendRounded(const UiRect& rect, const UiTextureRef& tex);
    std::vector<glm::vec2> pos_, uv_;
    std::vector<uint32_t> idx_;
    std::vector<GlyphQuad> quads_;
};

}  // namespace eng::render
