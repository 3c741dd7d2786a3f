#include "ContentTestSupport.h"

#include "engine/render/Font.h"
#include "engine/render/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrameBridge.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
using content_test::ContentTest;

struct Aspect {
    const char* name;
    glm::ivec2 screen;
};

// The screen sizes a player brings: a laptop, an old monitor, an ultra-wide and a phone held upright.
const Aspect aspects[] = {
    {"Wide16x9", {1920, 1080}},
    {"Square4x3", {1440, 1080}},
    {"UltraWide21x9", {2560, 1080}},
    {"PhonePortrait", {1080, 2340}},
};

// A screen as the player meets it: a scene, and the presses that open the panel to look at.
struct ScreenState {
    const char* name;
    const char* scene;
    std::vector<std::pair<std::string, eng::OpArg>> presses;
    int minButtons;  // what the player must be able to press there, at the least
    int level = 0;
    bool waitForButtons = false;  // the screen opens on a cutscene: look once its controls are up
};

const ScreenState screens[] = {
    {"MainMenu", "Main Menu", {}, 5},
    {"ModeSelection", "Mode Selection", {}, 3},
    {"ShopChooser", "Customization", {}, 7},
    {"ShopItemWithOffer", "Customization", {{"MainPanelFunction", 0}, {"ShirtsBtnFun", 3}}, 8},
    {"LevelList1", "LevelSelection", {}, 3},
    {"LevelList2", "LevelSelectionEp2", {}, 3},
    {"LevelBrief", "Game Play", {}, 1},
    {"LevelHud", "Game Play", {{"Task_Ok_Press", {}}}, 6},
    {"LevelPaused", "Game Play", {{"Task_Ok_Press", {}}, {"Pause", {}}}, 4},
    {"Episode2Opening", "GameEpisode2", {}, 1},
    {"Episode2Hud", "GameEpisode2", {}, 3, 1, true},
    {"LevelHelp", "Game Play", {{"Task_Ok_Press", {}}, {"ControllsOn", {}}}, 1},
    {"LevelSkipOffer", "Game Play", {{"Task_Ok_Press", {}}, {"SkipOpen", {}}}, 2},
    {"Episode2Paused", "GameEpisode2", {{"Pause", {}}}, 4, 6},  // a level that opens without a cutscene
    {"Episode2SkipOffer", "GameEpisode2", {{"SkipOpen", {}}}, 2, 6},
    {"NativeAdPage", "NativeAdScene", {}, 1},
};

bool overlap(const eng::PixelRect& a, const eng::PixelRect& b) {
    eng::PixelRect i = a.intersect(b);
    return i.w > 0.5f && i.h > 0.5f;
}

class Layout : public ContentTest, public testing::WithParamInterface<std::tuple<Aspect, ScreenState>> {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        ui.emplace(*engine);
    }
    void TearDown() override {
        ui.reset();
        ContentTest::TearDown();
    }
    // The state's scene on a screen of the aspect's size, once its controls are up and its presses
    // made.
    void open(const Aspect& aspect, const ScreenState& state) {
        ui->setScreenSize(aspect.screen);
        build(state.scene, state.level);
        step(2);
        for (int frame = 0; state.waitForButtons && frame < 60 * 60; ++frame) {
            if (int(ui->interactableRects().size()) >= state.minButtons) break;
            step();
        }
        for (const auto& [operation, arg] : state.presses) {
            ASSERT_TRUE(ui->pressBound(operation, arg)) << operation;
            step(2);
        }
    }
    std::optional<eng::UiSystem> ui;
};

// Every button a player can press on the screen lies wholly on it and none covers another, at
// every aspect: the layout keeps working from an ultra-wide monitor to a phone held upright.
TEST_P(Layout, EveryButtonIsOnScreenAndNoneOverlapsAnother) {
    const auto& [aspect, state] = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(aspect, state));
    auto buttons = ui->interactableRects();
    EXPECT_GE(int(buttons.size()), state.minButtons);
    const eng::PixelRect screen{0, 0, float(aspect.screen.x), float(aspect.screen.y)};
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [button, r] = buttons[i];
        const std::string name = button->object().name();
        EXPECT_GE(r.x, screen.x) << name;
        EXPECT_GE(r.y, screen.y) << name;
        EXPECT_LE(r.x + r.w, screen.w) << name;
        EXPECT_LE(r.y + r.h, screen.h) << name;
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(overlap(r, buttons[j].second)) << name << " and " << buttons[j].first->object().name();
    }
}

// Every text drawn on the screen, laid out with the game's font, stays inside the box it is drawn
// in: no label runs over its button's or panel's edge, at any aspect.
TEST_P(Layout, EveryTextFitsTheBoxItIsDrawnIn) {
    const auto& [aspect, state] = GetParam();
    eng::render::GlyphAtlas atlas;
    auto font = eng::render::Font::load(eng::render::RenderResources::kDefaultFontPath, &atlas);
    ASSERT_TRUE(font);
    ui->setTextMeasure(eng::fontTextMeasure(*font));
    ASSERT_NO_FATAL_FAILURE(open(aspect, state));
    for (const eng::UiTextCommand* c : ui->drawList().texts()) {
        eng::render::TextBlock block = font->layout(c->text, c->pixelSize, c->wrap ? c->rect.w : 0);
        const std::string what = "'" + c->text + "' (" + std::to_string(block.lines.size()) + " lines)";
        EXPECT_LE(block.width, c->rect.w + 0.5f) << what << " is wider than its box";
        EXPECT_LE(block.height, c->rect.h + 0.5f) << what << " is taller than its box";
    }
}

INSTANTIATE_TEST_SUITE_P(FourAspects, Layout, testing::Combine(testing::ValuesIn(aspects), testing::ValuesIn(screens)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The brief panel of a level and its texts, top to bottom, under the HUD canvas.
struct BriefPanel {
    const char* episode;
    const char* scene;
    const char* panel;
    std::vector<const char*> texts;
    const char* stepLine;         // the text whose line changes as the level goes on
    const char* below = nullptr;  // a panel kept under the brief
};

const BriefPanel briefs[] = {
    {"Episode1", "Game Play", "MissionBrief2", {"MissionBrief2/Mission", "MissionBrief2/Hint"}, "MissionBrief2/Hint"},
    {"Episode2",
     "GameEpisode2",
     "Gameplay/Brief",
     {"Gameplay/Brief/MissionBrief"},
     "Gameplay/Brief/MissionBrief",
     "Gameplay/MainTaskPanel"},
};

// Longer than any line the game shows there, in words a line may have to wrap at.
const char* const longStepLine =
    "Now take the warm feeder from the kitchen counter, walk it carefully to the nursery and give it to your "
    "baby girl in her cot before she starts crying again";

// What the player reads on a level's brief: its texts drawn with the game's font, wholly inside the
// panel, clear of each other, and the panel on the screen.
class BriefFixture : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        font = eng::render::Font::load(eng::render::RenderResources::kDefaultFontPath, &atlas);
        ASSERT_TRUE(font);
        ui.emplace(*engine);
        ui->setTextMeasure(eng::fontTextMeasure(*font));
    }
    void TearDown() override {
        ui.reset();
        ContentTest::TearDown();
    }

    // The level as the player first meets it: Episode 1 with its mission card closed, Episode 2
    // once its opening cutscene has handed over the controls; the brief is up and the controls too.
    eng::Object* openAt(const BriefPanel& brief, int level) {
        build(brief.scene, level);
        step(2);
        if (ui->pressBound("Task_Ok_Press")) step(2);
        eng::Object* hud = engine->find("HUD");
        for (int frame = 0; hud && frame < 60 * 90; ++frame) {
            eng::Object* panel = hud->findPath(brief.panel);
            if (panel && panel->activeInHierarchy() && ui->interactableRects().size() >= 3) break;
            step();
        }
        step(2);
        return hud;
    }

    // Each text's lines as the font lays them out in the rect it is drawn in.
    void expectTextsFit(eng::Object& hud, const BriefPanel& brief, const std::string& where) {
        eng::Object* panel = hud.findPath(brief.panel);
        ASSERT_TRUE(panel && panel->activeInHierarchy()) << where;
        const eng::PixelRect box = panel->getComponent<eng::RectTransform>()->screenRect();
        const glm::ivec2 screen = ui->screenSize();
        EXPECT_GE(box.x, 0) << where;
        EXPECT_GE(box.y, 0) << where;
        EXPECT_LE(box.x + box.w, float(screen.x)) << where;
        EXPECT_LE(box.y + box.h, float(screen.y)) << where;
        std::vector<std::pair<float, float>> spans;  // each text's top and bottom, in pixels
        for (const char* path : brief.texts) {
            eng::Object* o = hud.findPath(path);
            ASSERT_TRUE(o) << path;
            const std::string& words = o->getComponent<eng::Text>()->text();
            EXPECT_FALSE(words.empty()) << where << ": " << path << " says nothing";
            const eng::UiTextCommand* drawn = nullptr;
            for (const eng::UiTextCommand* c : ui->drawList().texts())
                if (c->text == words) drawn = c;
            ASSERT_TRUE(drawn) << where << ": " << path << " is not drawn";
            eng::render::TextBlock block = font->layout(drawn->text, drawn->pixelSize, drawn->rect.w);
            float top = drawn->rect.y;
            if (drawn->vAlign == eng::TextVAlign::Middle) top += (drawn->rect.h - block.height) / 2;
            if (drawn->vAlign == eng::TextVAlign::Bottom) top += drawn->rect.h - block.height;
            const std::string what = where + ": " + path + " (" + std::to_string(block.lines.size()) + " lines)";
            EXPECT_GE(drawn->rect.x, box.x) << what;
            EXPECT_LE(drawn->rect.x + block.width, box.x + box.w) << what;
            EXPECT_GE(top, box.y) << what << " runs over the panel's top";
            EXPECT_LE(top + block.height, box.y + box.h) << what << " runs past the panel's bottom";
            for (auto [otherTop, otherBottom] : spans)
                EXPECT_TRUE(top >= otherBottom || top + block.height <= otherTop) << what << " overlaps the text above";
            spans.emplace_back(top, top + block.height);
        }
        if (brief.below) {
            eng::Object* under = hud.findPath(brief.below);
            ASSERT_TRUE(under) << brief.below;
            const eng::PixelRect r = under->getComponent<eng::RectTransform>()->screenRect();
            EXPECT_GE(r.y, box.y + box.h) << where << ": " << brief.below << " is under the brief";
        }
    }

    eng::render::GlyphAtlas atlas;
    std::unique_ptr<eng::render::Font> font;
    std::optional<eng::UiSystem> ui;
};

class BriefLayout : public BriefFixture, public testing::WithParamInterface<std::tuple<Aspect, BriefPanel, int>> {};

TEST_P(BriefLayout, TheLevelsTextsFitInsideThePanelWithoutOverlapping) {
    const auto& [aspect, brief, level] = GetParam();
    ui->setScreenSize(aspect.screen);
    eng::Object* hud = openAt(brief, level);
    ASSERT_TRUE(hud);
    expectTextsFit(*hud, brief, "level " + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BriefLayout,
                         testing::Combine(testing::ValuesIn(aspects), testing::ValuesIn(briefs), testing::Range(0, 10)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).episode +
                                    "_Level" + std::to_string(std::get<2>(info.param));
                         });

// Every text drawn at the level's start, the brief's and the controls' alike, stays inside the
// box it is drawn in: nothing runs over a panel's edge or off the screen.
TEST_P(BriefLayout, EveryTextDrawnAtTheStartFitsItsBox) {
    const auto& [aspect, brief, level] = GetParam();
    ui->setScreenSize(aspect.screen);
    ASSERT_TRUE(openAt(brief, level));
    for (const eng::UiTextCommand* c : ui->drawList().texts()) {
        eng::render::TextBlock block = font->layout(c->text, c->pixelSize, c->wrap ? c->rect.w : 0);
        const std::string what = "'" + c->text + "' (" + std::to_string(block.lines.size()) + " lines)";
        EXPECT_LE(block.width, c->rect.w + 0.5f) << what << " is wider than its box";
        EXPECT_LE(block.height, c->rect.h + 0.5f) << what << " is taller than its box";
        EXPECT_GE(c->rect.x, 0) << what;
        EXPECT_LE(c->rect.x + c->rect.w, float(aspect.screen.x)) << what;
    }
}

class BriefLines : public BriefFixture, public testing::WithParamInterface<std::tuple<Aspect, BriefPanel>> {};

// Later steps bring other lines: the panel grows with a longer one and shrinks back for a short one.
TEST_P(BriefLines, ThePanelFollowsTheStepLineAsItChanges) {
    const auto& [aspect, brief] = GetParam();
    ui->setScreenSize(aspect.screen);
    eng::Object* hud = openAt(brief, 0);
    ASSERT_TRUE(hud);
    eng::Text* line = hud->findPath(brief.stepLine)->getComponent<eng::Text>();
    eng::RectTransform* panel = hud->findPath(brief.panel)->getComponent<eng::RectTransform>();
    const float first = panel->screenRect().h;
    line->setText(longStepLine);
    step(60);  // past the swell that greets a new line
    expectTextsFit(*hud, brief, "the long line");
    const float grown = panel->screenRect().h;
    EXPECT_GT(grown, first);
    line->setText("Done!");
    step(60);
    expectTextsFit(*hud, brief, "a short line");
    EXPECT_LT(panel->screenRect().h, grown);
    EXPECT_LE(panel->screenRect().h, first);
}

INSTANTIATE_TEST_SUITE_P(FourAspects, BriefLines,
                         testing::Combine(testing::ValuesIn(aspects), testing::ValuesIn(briefs)), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).episode;
                         });
}  // namespace
