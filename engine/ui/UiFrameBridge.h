#pragma once
#include "engine/render/Font.h"
#include "engine/render/Frame.h"
#include "engine/render/Handles.h"
#include "engine/ui/UiDrawList.h"

#include <cstdint>

namespace eng {

// UI texture ids stand for render textures: uiTextureId gives a texture its id (the same id every
// time, 0 for none) and the bridge turns it back. An id never handed out draws as plain colour.
uint32_t uiTextureId(render::TextureHandle texture);
render::TextureHandle renderTextureOf(uint32_t id);

// Appends the UI in draw order to the frame (after whatever UI it holds), as UiRect and UiText.
void appendUi(const UiDrawList& ui, render::Frame& frame);

// The width of a line as `font` lays it out, for UiSystem::setTextMeasure; the font must outlive
// the measure.
TextMeasure fontTextMeasure(render::Font& font);

}  // namespace eng
