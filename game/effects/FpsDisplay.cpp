/*
 * Smooths the real frame time in onUpdate, whether shown or not, and prints it in onGui.
 */
#include "game/effects/FpsDisplay.h"

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <cstdio>

std::string FpsDisplay::format(float seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", double(seconds) * 1000,
                  seconds > 0 ? 1.0 / double(seconds) : 0.0);
    return text;
}

// Each frame closes a tenth of the gap: from 0, a 20 ms frame reads 2 ms and the next 3.8 ms.
void FpsDisplay::onUpdate() {
    // Real time: a pause or a slowed game does not change what the frames cost.
    deltaTime_ += (float(engine().time().unscaledDeltaTime) - deltaTime_) * 0.1f;
    if (engine().input().keyDown(toggleKey)) shown = !shown;
}

void FpsDisplay::onGui() {
    eng::UiSystem* ui = engine().system<eng::UiSystem>();
    if (!shown || !ui) return;
    glm::ivec2 screen = ui->screenSize();
    // The style is shared by GUI code, so it is put back after the label.
    eng::Gui::Style saved = eng::Gui::style();
    eng::Gui::style().labelAlign = eng::TextHAlign::Center;
    eng::Gui::style().fontSize = float(screen.y * 4 / 100);
    eng::Gui::style().textColor = {1, 1, 1, 1};
    eng::Gui::label({0, 0, float(screen.x), float(screen.y * 2 / 100)}, format(deltaTime_));
    eng::Gui::style() = saved;
}
