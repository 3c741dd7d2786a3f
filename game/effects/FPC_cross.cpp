/*
 * Hides the cursor on start, then draws the texture centred on the current screen size in each GUI
 * pass.
 */
#include "game/effects/FPC_cross.h"

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"

void FPC_cross::Main() { engine().input().setCursorVisible(false); }

void FPC_cross::onGui() {
    eng::UiSystem* ui = engine().system<eng::UiSystem>();
    if (!ui) return;
    glm::ivec2 screen = ui->screenSize();
    // Both halvings truncate toward zero, as integer pixel rules do.
    int left = screen.x / 2 - crossWidth / 2;
    // A screen 1080 high and a texture 33 high give 540 - 16 = 524.
    int top = screen.y / 2 - crossHeight / 2;
    eng::Gui::texture({float(left), float(top), float(crossWidth), float(crossHeight)}, cross);
}

void FPC_cross::describe(eng::ClassInfo& c) {
    c.name = "FPC_cross";
    c.operations.add("Main", &FPC_cross::Main);
}
