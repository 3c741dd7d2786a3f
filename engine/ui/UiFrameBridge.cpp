/*
 * Translates the UI's draw list into the renderer's frame and keeps the table that links texture
 * handles to the small ids used in UI commands. uiTextureId fills the table, and appendUi reads it
 * back through renderTextureOf. The table is shared by the whole program and grows as new textures
 * come, so an id keeps its meaning while the program runs.
 */
#include "engine/ui/UiFrameBridge.h"

#include "engine/core/Log.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

namespace {

struct TextureIds {
    // Starts with one empty handle, so the first real texture gets id 1.
    std::vector<render::TextureHandle> handles{{}};  // index = id; 0 is none
    std::unordered_map<render::TextureHandle, uint32_t> ids;
    std::unordered_set<uint32_t> unknownLogged;
};

TextureIds& textureIds() {
    // Built on first use, so an id can be asked for during static initialisation elsewhere.
    static TextureIds t;
    return t;
}

render::Rect toRender(const PixelRect& r) { return {r.x, r.y, r.w, r.h}; }

std::optional<render::Rect> toRender(const std::optional<PixelRect>& r) {
    if (!r) return std::nullopt;
    return toRender(*r);
}

render::FillMethod toRender(ImageFill f) {
    switch (f) {
        case ImageFill::Horizontal: return render::FillMethod::Horizontal;
        case ImageFill::Radial360: return render::FillMethod::Radial360;
        case ImageFill::None: break;
    }
    // Reached by None and by a value outside the enum.
    return render::FillMethod::None;
}

// The alignments cast across: same names, same order.
static_assert(int(render::HAlign::Center) == int(TextHAlign::Center) &&
              int(render::HAlign::Right) == int(TextHAlign::Right));
// A reordered enum on either side stops the build here instead of quietly misaligning text in
// appendUi.
static_assert(int(render::VAlign::Middle) == int(TextVAlign::Middle) &&
              int(render::VAlign::Bottom) == int(TextVAlign::Bottom));

// The meaning of the origin number depends on the fill method: a radial fill gives 2 whatever
// fillOrigin says, and the others give 0 or 1.
int fillOriginOf(const UiRectCommand& c) {
    constexpr int radialTop = 2, horizontalLeft = 0, horizontalRight = 1;
    if (c.fill == ImageFill::Radial360) return radialTop;
    return c.fillOrigin == FillOrigin::Right ? horizontalRight : horizontalLeft;
}

}  // namespace

uint32_t uiTextureId(render::TextureHandle texture) {
    if (texture.isNone()) return 0;
    TextureIds& t = textureIds();
    // try_emplace leaves a known texture's entry alone. For a new one the id is the size before
    // the push, so handles[id] is this texture once line and map are both updated.
    auto [it, added] = t.ids.try_emplace(texture, uint32_t(t.handles.size()));
    if (added) t.handles.push_back(texture);
    return it->second;
}

render::TextureHandle renderTextureOf(uint32_t id) {
    TextureIds& t = textureIds();
    if (id < t.handles.size()) return t.handles[id];
    // insert reports true only for an id not seen before, so a bad id used every frame logs one
    // warning.
    if (t.unknownLogged.insert(id).second)
        Log::warning("UI texture id " + std::to_string(id) + " was never given to a texture; drawn as plain colour");
    return {};
}

void appendUi(const UiDrawList& ui, render::Frame& frame) {
    // One pass over the mixed commands keeps text and rectangles in their order relative to each
    // other.
    for (const UiDrawCommand& command : ui.commands) {
        if (const auto* r = std::get_if<UiRectCommand>(&command)) {
            render::UiRect out;
            out.rect = toRender(r->rect);
            out.color = r->color;
            out.texture = renderTextureOf(r->texture);
            out.fill = toRender(r->fill);
            out.fillAmount = r->fillAmount;
            out.fillOrigin = fillOriginOf(*r);
            out.fillClockwise = r->fillClockwise;
            out.clip = toRender(r->clip);
            out.rotation = r->rotation;
            out.radius = r->radius;
            out.feather = r->feather;
            frame.addUiRect(std::move(out));
        } else if (const auto* t = std::get_if<UiTextCommand>(&command)) {
            render::UiText out;
            out.text = t->text;
            out.rect = toRender(t->rect);
            out.style.size = t->pixelSize;
            out.style.hAlign = static_cast<render::HAlign>(t->hAlign);
            out.style.vAlign = static_cast<render::VAlign>(t->vAlign);
            out.style.wrap = t->wrap;
            out.color = t->color;
            out.clip = toRender(t->clip);
            frame.addUiText(std::move(out));
        }
    }
}

TextMeasure fontTextMeasure(render::Font& font) {
    // The lambda holds a reference to the font, not a copy.
    return [&font](const std::string& text, float pixelSize) { return font.measureWidth(text, pixelSize); };
}

}  // namespace eng
