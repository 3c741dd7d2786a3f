/*
 * Builds the two level list screens from one template: a canvas with its list behaviour, the JSON
 * layout, a grid of level buttons, the home backdrop and the loading overlay. The grid's measures
 * come from the layout's "levels" node, and each button and badge calls the list by method name
 * with its zero-based level index. The behaviour is added before the layout is built, because the
 * layout and the buttons take it as the target of their presses.
 */
#include "content/menus/LevelSelectionScenes.h"

#include "content/SceneBasics.h"
#include "content/menus/HomeBackdrop.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionEP2.h"

#include <optional>
#include <string>

namespace {
// `levels` → child 0 "Buttons" → one button per level, each with its badge as child 0. Every
// button starts closed and every badge hidden: the list's refresh opens what the store allows.
eng::Object* buildLevelButtons(UiLayout& layout, eng::Object& canvas, const std::optional<eng::DataNode>& screen,
                               eng::Behaviour* list) {
    eng::Object* levels =
        layout.element(canvas, {{"type", "group"}, {"name", "levels"}, {"fill", true}}, "levels", list);
    eng::Object* buttons =
        layout.element(*levels, {{"type", "group"}, {"name", "Buttons"}, {"fill", true}}, "levels", list);
    // Without a layout the two groups still exist, so the list gets a levels object that simply
    // holds no buttons.
    if (!screen) return levels;
    int count = 0, columns = 1;
    glm::vec2 at, cell, gap, badgeSize;
    std::string style, label, badgeLabel;
    float textSize = 0;
    try {
        eng::DataNode node = (*screen)["levels"];
        node.allowOnly({"count", "columns", "at", "cell", "gap", "style", "label", "textSize", "badge"});
        count = node.intOr("count", 10);
        columns = node.intOr("columns", 5);
        // Checked before the division and the remainder by columns further down, where a zero
        // would be undefined behaviour.
        if (columns < 1) node["columns"].fail("one column or more");
        at = node.vec2Or("at", {0, 60});
        cell = node.vec2Or("cell", {300, 230});
        gap = node.vec2Or("gap", {50, 60});
        style = node.stringOr("style", "level");
        label = node.stringOr("label", "Level");
        textSize = node.floatOr("textSize", 54);
        badgeLabel = "Unlock";
        badgeSize = {260, 72};
        if (auto badge = node.find("badge")) {
            badge->allowOnly({"label", "size"});
            badgeLabel = badge->stringOr("label", badgeLabel);
            badgeSize = badge->vec2Or("size", badgeSize);
        }
    } catch (const eng::DataError& e) {
        // No button has been made yet at this point, so a bad value costs the whole grid instead
        // of leaving half of one.
        eng::logDataError(e);
        return levels;
    }

    // Rounds up so that a part-filled row counts: 10 levels in 5 columns give 14 / 5 = 2 rows, 11
    // levels give 15 / 5 = 3.
    int rows = (count + columns - 1) / columns;
    glm::vec2 grid{columns * cell.x + (columns - 1) * gap.x, rows * cell.y + (rows - 1) * gap.y};
    for (int i = 0; i < count; ++i) {
        // The grid is centred on `at`. With the defaults it measures 1700 by 520, so the first
        // button's centre is (0, 60) - (850, 260) + (150, 115) = (-700, -85), and i = 5 starts the
        // second row at (-700, 205).
        glm::vec2 centre = at - grid * 0.5f + cell * 0.5f + glm::vec2(i % columns, i / columns) * (cell + gap);
        eng::Object* button =
            layout.button(*buttons, "Level " + std::to_string(i + 1), label + " " + std::to_string(i + 1), style,
                          centre, cell, list, "PlayLevel", i);
        if (!button) continue;  // its style said why
        button->getComponent<eng::Button>()->setInteractable(false);
        if (eng::Object* caption = button->findChild("Label"))
            caption->getComponent<eng::Text>()->setFontSize(textSize);
        // The offset leaves 8 units between the badge's edge and the button's: 115 - 36 - 8 = 71
        // with the default sizes.
        eng::Object* b =
            layout.button(*button, "Badge", badgeLabel, "badge", {0, cell.y * 0.5f - badgeSize.y * 0.5f - 8}, badgeSize,
                          list, "UnlockLvlOnWatch", i);
        if (!b) continue;
        // The caption may already be a child of the button, so the badge is moved in front of it
        // to be child 0.
        b->setSiblingIndex(0);
        b->setActive(false);
    }
    return levels;
}

// `List` has to offer levels, loading, LoadingText and BackButton(), and answer to the names
// "PlayLevel" and "UnlockLvlOnWatch" that the buttons call.
template <class List>
List* buildList(eng::Engine& engine, const std::string& sceneName, const std::string& file, bool withBar) {
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, sceneName);
    auto* list = canvas->addComponent<List>();
    std::optional<eng::DataNode> data = layout.buildScreen(*canvas, list);
    list->levels = buildLevelButtons(layout, *canvas, data, list);
    buildHomeBackdrop(engine);
    eng::Object* overlay = layout.loadingOverlay(*canvas, withBar, false);
    list->loading = overlay;
    list->LoadingText = findIn<eng::Text>(*overlay, "Title", file);
    eng::Ref<List> self = list;
    // While the overlay is up its empty action takes the back key, so a load under way is not
    // interrupted.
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
