#pragma once
#include <string>

namespace eng {
class Engine;
class Object;
}  // namespace eng
class SettingsPanel;

// The settings panel of assets/menus/settings.json, on its own canvas above the screen's, with
// its SettingsPanel behaviour; null (one error line) when the layout cannot be read.
SettingsPanel* addSettingsPanel(eng::Engine& engine);
// The button that opens `panel`, under `parent`, as the file's opener of that name ("mainMenu",
// "pausePanel") places it.
void addSettingsButton(eng::Object& parent, SettingsPanel* panel, const std::string& opener);
