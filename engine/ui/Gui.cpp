/*
 * Turns immediate GUI calls into rectangle and text commands on the draw list of the UI system
 * whose pass is running. Each call asks pass() for that system and does nothing without one, while
 * the shared style supplies colours, font size and label alignment at the moment of the call.
 */
#include "engine/ui/Gui.h"

#include "engine/ui/UiSystem.h"

namespace eng::Gui {

namespace {

UiSystem* running = nullptr;

UiSystem* pass() { return running && running->inGuiPass() ? running : nullptr; }

void addText(UiSystem& ui, const PixelRect& r, const std::string& text, TextHAlign h, TextVAlign v) {
    UiTextCommand t;
    t.text = text;
    t.rect = r;
    t.pixelSize = style().fontSize;
    t.color = style().textColor;
    t.hAlign = h;
    t.vAlign = v;
    ui.guiDrawList().add(std::move(t));
}

}  // namespace

// Returns the one shared instance by reference, so a caller's change affects later calls but not
// commands already added.
Style& style() {
    static Style s;
    return s;
}

void label(const PixelRect& r, const std::string& text) {
    if (UiSystem* ui = pass()) addText(*ui, r, text, style().labelAlign, TextVAlign::Top);
}

bool button(const PixelRect& r, const std::string& text) {
    UiSystem* ui = pass();
    if (!ui) return false;
    bool pressedLook = false;
    // guiButton also sets pressedLook, which picks the background colour below.
    bool clicked = ui->guiButton(r, pressedLook);
    UiRectCommand back;
    back.rect = r;
    back.color = pressedLook ? style().buttonPressedColor : style().buttonColor;
    ui->guiDrawList().add(back);
    addText(*ui, r, text, TextHAlign::Center, TextVAlign::Middle);
    return clicked;
}

void texture(const PixelRect& r, uint32_t id) {
    UiSystem* ui = pass();
    if (!ui) return;
    UiRectCommand c;
    c.rect = r;
    c.color = style().textureTint;
    c.texture = id;
    ui->guiDrawList().add(c);
}

void setPass(UiSystem* ui) { running = ui; }

}  // namespace eng::Gui
