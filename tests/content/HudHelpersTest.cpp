#include "ContentTestSupport.h"

#include "content/ui/HintBalloon.h"
#include "content/ui/MarkersKeepClear.h"
#include "content/ui/TaskSparkle.h"
#include "content/ui/TextStack.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

namespace {
using content_test::ContentTest;

struct Hints {
    testsupport::TestEngine engine;
    eng::Object* brief = engine.createObject("Brief");
    eng::Object* balloon = engine.createObject("Baloon2");
    eng::Text* label = nullptr;
    HintBalloon* hint = nullptr;

    Hints() {
        label = engine.createObject("Label", balloon)->addComponent<eng::Text>();
        label->setText("Follow the arrow and the glowing trail");
        hint = balloon->addComponent<HintBalloon>();
        hint->showSeconds = 2;
        hint->waitFor = brief;
        hint->label = label;
    }
    void seconds(float s) {
        for (int i = 0; i < int(s * 60); ++i) engine.step(1.0 / 60);
    }
    float alpha() const { return balloon->getComponent<eng::CanvasGroup>()->alpha(); }
};

// A hint waits out the brief, pops in, reads for its time and fades, while the game's own flag
// (its object active) stays as the game set it; a new line brings it back, and so does showing it again.
TEST(HintBalloon, ShowsWhenDueThenGoesAndComesBackWithANewLine) {
    Hints h;
    h.seconds(3);
    EXPECT_EQ(h.alpha(), 0) << "not over the brief";
    h.brief->setActive(false);
    h.seconds(1);
    EXPECT_EQ(h.alpha(), 1);
    EXPECT_FALSE(h.balloon->getComponent<eng::CanvasGroup>()->blocksRaycasts()) << "never in a button's way";
    h.seconds(2.5f);
    EXPECT_EQ(h.alpha(), 0) << "gone after its time";
    EXPECT_TRUE(h.balloon->activeSelf());

    h.label->setText("Press and Hold");
    h.seconds(0.5f);
    EXPECT_EQ(h.alpha(), 1) << "a new line shows again";
    h.seconds(3);
    h.balloon->setActive(false);
    h.balloon->setActive(true);
    h.seconds(0.5f);
    EXPECT_EQ(h.alpha(), 1) << "shown again by the game";
}

// The next hint line bursts stars out at once and swells the card, and all of it settles.
TEST(TaskSparkle, ANewHintLineBurstsAtOnceAndSettles) {
    testsupport::TestEngine engine;
    eng::Object* card = engine.createObject("MissionBrief2");
    auto* hint = engine.createObject("Hint", card)->addComponent<eng::Text>();
    hint->setText("Now take your baby Girl to the baby Cot");
    eng::Object* at = engine.createObject("Sparkle");
    at->addComponent<eng::RectTransform>();
    auto* burst = at->addComponent<TaskSparkle>();
    burst->watch = hint;
    burst->pop = card;
    engine.step(1.0 / 60);
    EXPECT_FALSE(burst->playing()) << "the first line is no task done";
    hint->setText("Now Buy some cookies");
    engine.step(1.0 / 60);
    EXPECT_TRUE(burst->playing());
    int shown = 0;
    for (int i = 0; i < at->childCount(); ++i) shown += at->child(i)->activeSelf();
    EXPECT_EQ(shown, TaskSparkle::stars);
    EXPECT_GT(card->transform().localScale().x, 1.0f);
    for (int i = 0; i < 90; ++i) engine.step(1.0 / 60);
    EXPECT_FALSE(burst->playing());
    for (int i = 0; i < at->childCount(); ++i) EXPECT_FALSE(at->child(i)->activeSelf());
    EXPECT_FLOAT_EQ(card->transform().localScale().x, 1.0f);
}

// Each item row of the real shop says what the store says: worn, owned or locked with its price.
class ShopRows : public ContentTest {
protected:
    std::string badge(const std::string& panel, int item) {
        eng::Object* canvas = engine->find("Customization UI");
        eng::Object* label =
            canvas ? canvas->findPath("otherPanels/" + panel + "/Item " + std::to_string(item) + "/State/Label")
                   : nullptr;
        return label ? label->getComponent<eng::Text>()->text() : "(missing)";
    }
    bool locked(const std::string& panel, int item) {
        eng::Object* canvas = engine->find("Customization UI");
        eng::Object* lock = canvas->findPath("otherPanels/" + panel + "/Item " + std::to_string(item) + "/Padlock");
        return lock && lock->activeSelf();
    }
};

TEST_F(ShopRows, ShowWornOwnedAndLockedWithWhatUnlockingCosts) {
    store().write(ProgressKeys::ownershipKey(ProgressKeys::PentOwn, 2), 1);
    store().write(ProgressKeys::PentNo, 2);
    build("Customization");
    step(2);
    EXPECT_EQ(badge("Shirts", 0), "\u2714 Worn") << "the free shirt, worn on a fresh store";
    EXPECT_FALSE(locked("Shirts", 0));
    EXPECT_EQ(badge("Shirts", 3), "\u25b6 Video");
    EXPECT_TRUE(locked("Shirts", 3));
    EXPECT_EQ(badge("Trousers", 0), "Owned") << "free, but trousers 2 are worn";
    EXPECT_EQ(badge("Trousers", 2), "\u2714 Worn");
    EXPECT_EQ(badge("Hats", 0), "\u25b6 Video") << "no hat is free";

    // Unlocking shirt 3 makes it the worn one and the free shirt merely owned.
    store().write(ProgressKeys::ownershipKey(ProgressKeys::ShirtOwn, 3), 1);
    store().write(ProgressKeys::ShirtNo, 3);
    step();
    EXPECT_EQ(badge("Shirts", 3), "\u2714 Worn");
    EXPECT_FALSE(locked("Shirts", 3));
    EXPECT_EQ(badge("Shirts", 0), "Owned");
}

// A marker that its target puts behind the countdown drops to just under it, keeping its place
// across; one clear of the panel, or a hidden one, stays where its target put it.
TEST(MarkersKeepClear, MovesAMarkerFromBehindATopPanelToJustUnderIt) {
    testsupport::TestEngine engine;
    eng::UiSystem ui(engine);
    ui.setScreenSize({1280, 720});  // two thirds of the reference: canvas units are not pixels
    eng::Object* canvas = engine.createObject("HUD");
    canvas->addComponent<eng::Canvas>()->setFitsReference(true);
    eng::Object* timer = engine.createObject("TimerBack", canvas);
    // Hung from the top edge: 810..1110 across, 812..922 up.
    timer->addComponent<eng::RectTransform>()->place({0.5f, 1}, {0, -158}, {300, 110});
    timer->addComponent<eng::Image>();
    eng::Object* layer = engine.createObject("Markers", canvas);
    layer->addComponent<eng::RectTransform>()->fill();
    struct Case {
        const char* name;
        glm::vec2 at;
        bool shown;
        glm::vec2 expected;
    } cases[] = {
        {"Behind", {980, 900}, true, {980, 812 - 8 - 32}},
        {"OverlappingItsCorner", {1120, 800}, true, {1120, 812 - 8 - 32}},
        {"Beside", {1160, 900}, true, {1160, 900}},
        {"Below", {960, 600}, true, {960, 600}},
        {"Hidden", {960, 900}, false, {960, 900}},
    };
    std::vector<eng::RectTransform*> markers;
    for (const Case& c : cases) {
        eng::Object* pin = engine.createObject(c.name, layer);
        auto* r = pin->addComponent<eng::RectTransform>();
        r->place({0, 0}, c.at, {64, 64});
        pin->addComponent<eng::Image>()->setEnabled(c.shown);
        markers.push_back(r);
    }
    layer->addComponent<MarkersKeepClear>()->panels = {timer};
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(markers[i]->anchoredPosition().x, cases[i].expected.x, 0.01f) << cases[i].name;
        EXPECT_NEAR(markers[i]->anchoredPosition().y, cases[i].expected.y, 0.01f) << cases[i].name;
    }
}
// The panel is as tall as the texts it shows: a hidden or empty text takes no room, and what
// hangs under the panel moves with its bottom edge.
TEST(TextStack, ThePanelGrowsAndShrinksWithTheTextsItShows) {
    testsupport::TestEngine engine;
    eng::UiSystem ui(engine);
    // 1 pixel per byte times the size: a 500-unit line holds 25 bytes at size 20.
    ui.setTextMeasure([](const std::string& t, float size) { return float(t.size()) * size; });
    eng::Object* canvas = engine.createObject("HUD");
    canvas->addComponent<eng::Canvas>()->setFitsReference(true);
    eng::Object* panel = engine.createObject("Brief", canvas);
    auto* rect = panel->addComponent<eng::RectTransform>();
    rect->place({0, 1}, {0, 0}, {540, 100});
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition({300, -80});  // top edge 30 units under the canvas's top
    eng::Object* under = engine.createObject("Task", canvas);
    auto* underRect = under->addComponent<eng::RectTransform>();
    underRect->place({0, 1}, {300, -200}, {540, 60});
    underRect->setPivot({0.5f, 0.5f});
    auto text = [&](const char* name, const char* words) {
        auto* t = engine.createObject(name, panel)->addComponent<eng::Text>();
        t->setText(words);
        t->setFontSize(20);
        return t;
    };
    eng::Text* task = text("Task", "one line");
    eng::Text* step = text("Step", "two lines: this one is longer than the panel");
    auto* stack = panel->addComponent<TextStack>();
    stack->texts = {task, step};
    stack->padding = 20;
    stack->gap = 10;
    stack->below = under;
    stack->belowGap = 12;
    auto frame = [&] { engine.step(1.0 / 60); };
    auto topOf = [](eng::RectTransform* r) { return r->anchoredPosition().y; };  // pinned to the top

    frame();
    const float line = 20 * 1.2f;
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 20 + line + 10 + 2 * line + 20);
    EXPECT_FLOAT_EQ(topOf(rect), -30) << "the top edge stays";
    EXPECT_FLOAT_EQ(topOf(underRect), -30 - rect->sizeDelta().y - 12);
    auto* taskRect = task->object().getComponent<eng::RectTransform>();
    EXPECT_FLOAT_EQ(step->object().getComponent<eng::RectTransform>()->anchoredPosition().y,
                    taskRect->anchoredPosition().y - taskRect->sizeDelta().y - 10)
        << "the step line starts a gap under the task";

    step->object().setActive(false);
    frame();
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 20 + line + 20);
    EXPECT_FLOAT_EQ(topOf(underRect), -30 - rect->sizeDelta().y - 12);
    step->object().setActive(true);
    task->setText("");
    frame();
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 20 + 2 * line + 20);
}
}  // namespace
