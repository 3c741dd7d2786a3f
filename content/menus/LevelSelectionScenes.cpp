#include "content/menus/LevelSelectionScenes.h"

#include "content/Assets.h"
#include "content/DataFields.h"
#include "content/SceneBasics.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionEP2.h"

#include <algorithm>
#include <string>

namespace {
using DataFields::intOr;
using DataFields::stringOr;
using DataFields::vec2Or;

// `levels` → child 0 "Buttons" → one button per level, each with its badge as child 0. Every
// button starts closed and every badge hidden: the list's refresh opens what the store allows.
eng::Object* buildLevelButtons(UiLayout& layout, eng::Object& canvas, const nlohmann::json& node,
                               eng::Behaviour* list) {
    eng::Object* levels =
        layout.element(canvas, {{"type", "group"}, {"name", "levels"}, {"fill", true}}, "levels", list);
    eng::Object* buttons =
        layout.element(*levels, {{"type", "group"}, {"name", "Buttons"}, {"fill", true}}, "levels", list);
    if (!node.is_object()) {
        eng::Log::error(layout.file() + ": levels: expected an object describing the level buttons");
        return levels;
    }
    int count = intOr(node, "count", 10);
    int columns = std::max(1, intOr(node, "columns", 5));
    glm::vec2 at = vec2Or(node, "at", {0, 60});
    glm::vec2 cell = vec2Or(node, "cell", {300, 230});
    glm::vec2 gap = vec2Or(node, "gap", {50, 60});
    std::string style = stringOr(node, "style", "level");
    std::string label = stringOr(node, "label", "Level");
    float textSize = node.contains("textSize") && node["textSize"].is_number() ? node["textSize"].get<float>() : 54;
    const auto& badge = node.contains("badge") && node["badge"].is_object() ? node["badge"] : nlohmann::json::object();
    std::string badgeLabel = stringOr(badge, "label", "Unlock");
    glm::vec2 badgeSize = vec2Or(badge, "size", {260, 72});

    int rows = (count + columns - 1) / columns;
    glm::vec2 grid{columns * cell.x + (columns - 1) * gap.x, rows * cell.y + (rows - 1) * gap.y};
    for (int i = 0; i < count; ++i) {
        glm::vec2 centre = at - grid * 0.5f + cell * 0.5f + glm::vec2(i % columns, i / columns) * (cell + gap);
        eng::Object* button =
            layout.button(*buttons, "Level " + std::to_string(i + 1), label + " " + std::to_string(i + 1), style,
                          centre, cell, list, "PlayLevel", i);
        button->getComponent<eng::Button>()->setInteractable(false);
        if (eng::Object* caption = button->findChild("Label"))
            caption->getComponent<eng::Text>()->setFontSize(textSize);
        eng::Object* b =
            layout.button(*button, "Badge", badgeLabel, "badge", {0, cell.y * 0.5f - badgeSize.y * 0.5f - 8}, badgeSize,
                          list, "UnlockLvlOnWatch", i);
        b->setSiblingIndex(0);
        b->setActive(false);
    }
    return levels;
}

template <class List>
List* buildList(eng::Engine& engine, const std::string& sceneName, const std::string& file, bool withBar) {
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, sceneName);
    auto* list = canvas->addComponent<List>();
    auto data = Assets::loadJson(file);
    if (data && data->is_object()) layout.build(*canvas, data->value("elements", nlohmann::json()), "elements", list);
    list->levels = buildLevelButtons(
        layout, *canvas, data && data->is_object() ? data->value("levels", nlohmann::json()) : nlohmann::json(), list);
    layout.wireSwitches(*canvas);
    eng::Object* overlay = layout.loadingOverlay(*canvas, withBar, false);
    list->loading = overlay;
    list->LoadingText = findIn<eng::Text>(*overlay, "Title", file);
    eng::Ref<List> self = list;
    addBackKey(engine, {{overlay, {}}, {{}, [self] {
                                           if (List* l = self.get()) l->BackButton();
                                       }}});
    return list;
}
}  // namespace

void buildLevelSelectionScene(eng::Engine& engine) {
    buildList<LevelSelection>(engine, "LevelSelection", "menus/level_selection_ep1.json", false);
}

void buildLevelSelectionEp2Scene(eng::Engine& engine) {
    constexpr const char* file = "menus/level_selection_ep2.json";
    auto* list = buildList<LevelSelectionEP2>(engine, "LevelSelectionEp2", file, true);
    if (eng::Object* overlay = list->loading.get()) list->loadingSlider = findIn<eng::Slider>(*overlay, "Bar", file);
}
