/*
 * Drives the UI with simulated mouse, wheel and touch input and checks who reacts: which button
 * clicks, what a held control does when its press is cut short, and how sliders and lists follow a
 * drag. Listeners write into a shared list of names, so one comparison covers both which controls
 * fired and in what order. Screens are 1920x1080 at scale 1, which makes canvas units equal pixels
 * and puts the centre at (960, 540). Looks are checked through the draw list, and reported events
 * through the engine's trace.
 */
#include "UiFixture.h"

#include "engine/core/Trace.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <functional>

using Clicks = std::vector<std::string>;

// Each case adds one thing over the same button and clicks the same point, so the names recorded
// tell who took the click. An empty result means the cover swallowed it: a pointer blocked by the
// topmost target is not passed on to what lies below.
TEST(UiPointer, TopmostRaycastTargetTakesTheClick) {
    struct Case {
        const char* cover;
        std::function<void(UiScene&, eng::Object* canvas, Clicks&)> add;
        Clicks expected;
    };
    const Case cases[] = {
        {"nothing", [](UiScene&, eng::Object*, Clicks&) {}, {"under"}},
        {"a later sibling button",
         [](UiScene& s, eng::Object* c, Clicks& k) {
             // The new button covers x 910 to 1110 and the lower one 860 to 1060, so the click at
             // x 980 lies within both and the draw order decides.
             s.button(c, "over", {50, 0}, {200, 100}, k);
         },
         {"over"}},
        {"a button on a higher canvas",
         [](UiScene& s, eng::Object*, Clicks& k) {
             s.button(s.canvas("High", 10), "high", {50, 0}, {200, 100}, k);
         },
         {"high"}},
        {"a button on a lower canvas made later",
         [](UiScene& s, eng::Object*, Clicks& k) {
             // Creation order doesn't matter between canvases of different sorting order: -5 stays
             // below 0.
             s.button(s.canvas("Lower", -5), "lower", {50, 0}, {200, 100}, k);
         },
         {"under"}},
        {"a plain panel",
         [](UiScene& s, eng::Object* c, Clicks&) {
             s.panel(c, "panel", {0, 0}, {500, 500});
         },
         {}},
        {"a transparent panel",
         [](UiScene& s, eng::Object* c, Clicks&) {
             // Alpha 0 means nothing is drawn, yet the panel still blocks the pointer; only the
             // raycast settings decide that.
             s.panel(c, "glass", {0, 0}, {500, 500}, {1, 1, 1, 0});
         },
         {}},
        {"a panel that is no raycast target",
         [](UiScene& s, eng::Object* c, Clicks&) {
             s.panel(c, "decal", {0, 0}, {500, 500})->setRaycastTarget(false);
         },
         {"under"}},
        {"a panel in a group that lets raycasts through",
         [](UiScene& s, eng::Object* c, Clicks&) {
             eng::Object* g = s.engine.createObject("Group", c);
             // The panel itself remains a raycast target; the group above it overrides that for
             // its content.
             g->addComponent<eng::CanvasGroup>()->setBlocksRaycasts(false);
             s.panel(g, "overlay", {0, 0}, {500, 500});
         },
         {"under"}},
        {"a non-interactable button",
         [](UiScene& s, eng::Object* c, Clicks& k) {
             // A disabled button keeps its place as a target, so it stops the click without
             // reporting it. Compare the inactive one below, which is out of the way entirely.
             s.button(c, "dead", {0, 0}, {300, 300}, k)->setInteractable(false);
         },
         {}},
        {"an inactive button",
         [](UiScene& s, eng::Object* c, Clicks& k) {
             s.button(c, "gone", {0, 0}, {300, 300}, k)->object().setActive(false);
         },
         {"under"}},
    };
    for (const Case& c : cases) {
        // The low canvas is made first; the under button is made before its covers.
        UiScene s;
        Clicks clicks;
        eng::Object* low = s.canvas("Low", 0);
        s.button(low, "under", {0, 0}, {200, 100}, clicks);
        c.add(s, low, clicks);
        s.frame();
        s.click(px(960 + 20, 540));
        EXPECT_EQ(clicks, c.expected) << "covered by " << c.cover;
    }
}

// A press belongs to the button it began on until it is released. held() says that the press is
// still owned, pressedLook() that the pointer is also over the button; the two part when the
// pointer slides off.
TEST(UiPointer, ClickNeedsPressAndReleaseOverTheSameButton) {
    UiScene s;
    Clicks clicks;
    eng::Object* c = s.canvas("Canvas");
    eng::Button* a = s.button(c, "a", {-300, 0}, {200, 100}, clicks);
    s.button(c, "b", {300, 0}, {200, 100}, clicks);
    s.frame();

    // Button a spans x 560 to 760 and b 1160 to 1360, so this press ends on a different button,
    // and neither of them clicks.
    s.mouseDown(px(660, 540));
    EXPECT_TRUE(a->pressedLook());
    s.mouseUp(px(1260, 540));  // released over b
    EXPECT_EQ(clicks, Clicks{});

    s.mouseDown(px(660, 540));
    s.mouseMove(px(960, 540));  // off it: no pressed look, still held
    EXPECT_TRUE(a->held());
    EXPECT_FALSE(a->pressedLook());
    s.mouseMove(px(700, 540));  // and back
    s.mouseUp(px(700, 540));
    EXPECT_EQ(clicks, Clicks{"a"});
    EXPECT_FALSE(a->held());
}

// The button's colour is a tint multiplied into its white image: 0.78 grey both when pressed and
// when disabled, with alpha telling them apart, 1 against 0.5.
TEST(UiPointer, NonInteractableButtonIsDimmedDeafAndComesBack) {
    UiScene s;
    // Drops whatever was traced while the scene was set up, so that the counts below belong to
    // this test's clicks.
    s.engine.trace.clearCaptured();
    Clicks clicks;
    eng::Button* b = s.button(s.canvas("Canvas"), "Ok", {0, 0}, {200, 100}, clicks);
    b->setInteractable(false);
    s.click(px(960, 540));
    EXPECT_EQ(clicks, Clicks{});
    ASSERT_EQ(s.ui.drawList().rects().size(), 1u);
    EXPECT_EQ(s.ui.drawList().rects()[0]->color, glm::vec4(0.78f, 0.78f, 0.78f, 0.5f));
    // A refused click leaves no trace event either, so the trace lists real clicks alone.
    EXPECT_TRUE(s.engine.trace.capturedOfType("button").empty());

    b->setInteractable(true);
    s.mouseDown(px(960, 540));
    EXPECT_EQ(s.ui.drawList().rects()[0]->color, glm::vec4(0.78f, 0.78f, 0.78f, 1));  // pressed look
    s.mouseUp(px(960, 540));
    EXPECT_EQ(s.ui.drawList().rects()[0]->color, glm::vec4(1));
    EXPECT_EQ(clicks, Clicks{"Ok"});
    auto events = s.engine.trace.capturedOfType("button");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["object"], "Ok");
}

// A group's state reaches every button below it: isInteractable() turns false although the
// button's own flag was not touched.
TEST(UiPointer, CanvasGroupThatIsNotInteractableDimsAndSilencesItsButtons) {
    UiScene s;
    Clicks clicks;
    eng::Object* group = s.engine.createObject("Group", s.canvas("Canvas"));
    auto* g = group->addComponent<eng::CanvasGroup>();
    eng::Button* b = s.button(group, "Ok", {0, 0}, {200, 100}, clicks);
    s.mouseDown(px(960, 540));
    EXPECT_TRUE(b->held());
    // The pointer is still down over the button here, so the release that follows would be a valid
    // click if the press had not been dropped.
    g->setInteractable(false);  // mid-press: the press ends without a click
    s.mouseUp(px(960, 540));
    EXPECT_FALSE(b->held());
    EXPECT_FALSE(b->isInteractable());
    s.click(px(960, 540));
    EXPECT_EQ(clicks, Clicks{});
    EXPECT_FLOAT_EQ(s.ui.drawList().rects()[0]->color.a, 0.5f);
}

// A button has two kinds of receivers: listeners added in code, which removeAllListeners() clears,
// and bindings to a named operation of a component, which it leaves alone.
TEST(UiPointer, RemovedListenersStopButTheBindingStays) {
    struct Target : eng::Behaviour {
        int opened = 0;
        void open() { ++opened; }
        // bind() is given the name "open" as a string, so the operation has to be registered under
        // that same name.
        static void describe(eng::ClassInfo& c) { c.operations.add("open", &Target::open); }
    };
    UiScene s;
    Clicks clicks;
    auto* target = s.engine.createObject("Target")->addComponent<Target>();
    eng::Button* b = s.button(s.canvas("Canvas"), "Ok", {0, 0}, {200, 100}, clicks);
    b->bind(target, "open");
    b->addListener([&] { clicks.push_back("second"); });
    s.click(px(960, 540));
    EXPECT_EQ(clicks, (Clicks{"Ok", "second"}));
    // This also removes the listener that recorded "Ok", so the second click adds nothing to the
    // list while the bound counter goes on to 2.
    b->removeAllListeners();
    s.click(px(960, 540));
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(target->opened, 2);
}

// Code that starts something on press and stops it on release would be stuck if a release went
// missing, so every way a hold can end must give one. Unlike a Button, which stays held when the
// pointer slides off, a HoldButton lets go at once.
TEST(UiPointer, HoldButtonReportsEveryPressWithExactlyOneRelease) {
    struct Case {
        const char* how;
        std::function<void(UiScene&, eng::HoldButton&)> end;
    };
    const Case cases[] = {
        {"released over it", [](UiScene& s, eng::HoldButton&) { s.mouseUp(px(960, 540)); }},
        {"slid off it", [](UiScene& s, eng::HoldButton&) { s.mouseMove(px(100, 100)); }},
        {"deactivated",
         [](UiScene& s, eng::HoldButton& h) {
             // The button is switched off while the pointer is still down, so the release has to
             // come from the change of state, not from the mouse.
             h.object().setActive(false);
             s.frame();
         }},
        {"disabled",
         [](UiScene& s, eng::HoldButton& h) {
             h.setEnabled(false);
             s.frame();
         }},
        {"made not interactable",
         [](UiScene& s, eng::HoldButton& h) {
             h.setInteractable(false);
             s.frame();
         }},
    };
    for (const Case& c : cases) {
        UiScene s;
        s.engine.trace.clearCaptured();
        std::vector<std::string> edges;
        eng::Object* o = &s.panel(s.canvas("Canvas"), "Jump", {0, 0}, {200, 200})->object();
        auto* h = o->addComponent<eng::HoldButton>();
        h->addPressListener([&] { edges.push_back("press"); });
        h->addReleaseListener([&] { edges.push_back("release"); });
        s.mouseDown(px(960, 540));
        s.frame();
        EXPECT_EQ(edges, std::vector<std::string>{"press"}) << c.how;
        c.end(s, *h);
        // The real mouse release comes after the hold has already ended, and must not be reported
        // as a second one.
        s.mouseUp(px(100, 100));
        s.frame();
        EXPECT_EQ(edges, (std::vector<std::string>{"press", "release"})) << c.how;
        auto events = s.engine.trace.capturedOfType("hold_button");
        // The trace has to agree with the listeners: one event per edge, in the same order.
        ASSERT_EQ(events.size(), 2u) << c.how;
        EXPECT_EQ(events[0]["phase"], "press");
        EXPECT_EQ(events[1]["phase"], "release");
    }
}

// The value comes from the pointer's x along the slider's width. Once pressed, the slider keeps
// following the pointer even outside its rect, until the release.
TEST(UiPointer, SliderFollowsThePointerAndClampsToItsRange) {
    UiScene s;
    eng::Object* c = s.canvas("Canvas");
    // 1000 wide, from x 460 to 1460 on screen.
    eng::Object* o = s.element(c, "Volume", {0.5f, 0.5f}, {0, 0}, {1000, 40});
    o->addComponent<eng::Image>()->setColor({0.2f, 0.2f, 0.2f, 1});
    // Same size as the track and a child of it, so it is drawn on top, as the second rect; its
    // fill amount shows the value as a fraction of the range.
    auto* fill = s.element(o, "Fill", {0.5f, 0.5f}, {0, 0}, {1000, 40})->addComponent<eng::Image>();
    auto* slider = o->addComponent<eng::Slider>();
    slider->setRange(0, 10);
    slider->setFillImage(fill);
    std::vector<float> values;
    // Added after setRange(), so the list holds just the changes made by the pointer.
    slider->addListener([&](float v) { values.push_back(v); });

    // 250 pixels in from the left edge at 460 is a quarter of 1000, and a quarter of the range 0
    // to 10 is 2.5.
    s.mouseDown(px(710, 540));
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    s.mouseMove(px(1900, 800));  // far off to the right, and off the slider vertically
    EXPECT_FLOAT_EQ(slider->value(), 10);
    s.mouseMove(px(0, 540));
    EXPECT_FLOAT_EQ(slider->value(), 0);
    s.mouseUp(px(0, 540));
    s.mouseMove(px(1460, 540));  // released: moving no longer changes it
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // One call per change: neither the release nor the move after it adds a value.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 10, 0}));
    auto rects = s.ui.drawList().rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[1]->fillAmount, 0);
}

// Each finger is followed by its id, with a press of its own, so two buttons can be held at once
// and released separately.
TEST(UiPointer, TouchesPressLikeTheMouseAndTapsWithinOneFrameClick) {
    using Touch = eng::Input::Touch;
    UiScene s;
    Clicks clicks;
    eng::Object* c = s.canvas("Canvas");
    s.button(c, "left", {-300, 0}, {200, 100}, clicks);
    s.button(c, "right", {300, 0}, {200, 100}, clicks);
    s.engine.input().setTouches({{1, px(660, 540), Touch::Phase::Began}, {2, px(1260, 540), Touch::Phase::Began}});
    s.frame();
    // Finger 1 lifts and clicks while finger 2 keeps its press; Stationary has to count as still
    // down.
    s.engine.input().setTouches({{1, px(660, 540), Touch::Phase::Ended}, {2, px(1260, 540), Touch::Phase::Stationary}});
    s.frame();
    EXPECT_EQ(clicks, Clicks{"left"});
    s.engine.input().setTouches({});  // finger 2 vanished without an end: it lifts where it was
    s.frame();
    EXPECT_EQ(clicks, (Clicks{"left", "right"}));
    // Finger 3 is first seen in its Ended phase, so press and release must both be handled in this
    // one frame or a quick tap would be lost.
    s.engine.input().setTouches({{3, px(660, 540), Touch::Phase::Ended}});
    s.frame();
    EXPECT_EQ(clicks, (Clicks{"left", "right", "left"}));
}

// Scrolling moves the content under a fixed viewport, and the same offset decides which row a
// click reaches. Its range is the content height less the viewport height.
TEST(UiPointer, ListRowsScrollByWheelAndDragAndClipToTheList) {
    UiScene s;
    Clicks clicks;
    eng::Object* c = s.canvas("Canvas");
    // A list 400 tall centred on screen (y 340..740 in pixels) of 10 rows 100 tall, 0 apart.
    eng::Object* listObject = s.element(c, "List", {0.5f, 0.5f}, {0, 0}, {600, 400});
    listObject->addComponent<eng::Image>()->setColor({0, 0, 0, 0.3f});
    auto* list = listObject->addComponent<eng::ListView>();
    list->setRowHeight(100);
    list->setSpacing(0);
    list->setRowBuilder([&](eng::Object& content, int i) {
        eng::Object* row = s.engine.createObject("Row" + std::to_string(i), &content);
        row->addComponent<eng::Image>();
        auto* b = row->addComponent<eng::Button>();
        // The index is captured by value, because the listener runs long after the builder has
        // returned.
        b->addListener([&clicks, i] { clicks.push_back("row" + std::to_string(i)); });
        return row;
    });
    list->setRowCount(10);
    s.frame();
    // Ten rows of 100 make 1000, less the 400 that are visible.
    EXPECT_FLOAT_EQ(list->maxScroll(), 600);

    // With no scroll, row 0 covers y 340 to 440.
    s.click(glm::vec2(960, 390));  // the first row
    s.click(glm::vec2(960, 800));  // row 4 is below the list: clipped, no click
    EXPECT_EQ(clicks, Clicks{"row0"});

    s.engine.input().setMousePosition(px(960, 540));
    s.engine.input().addScroll(-2);  // two notches down
    s.frame();
    // Each notch moves the list by 60, and a negative wheel value scrolls towards the later rows.
    EXPECT_FLOAT_EQ(list->scroll(), 120);

    // A drag that starts on a row scrolls and does not click it.
    list->setScroll(0);
    s.frame();
    // At y 700 the press lands on row 3. After scrolling by 200 that same row lies under the
    // release at y 480, so press and release are over one button, and only the drag keeps it from
    // clicking.
    s.mouseDown({960, 700});
    s.mouseMove({960, 680});  // past the drag threshold: the drag starts here
    s.mouseMove({960, 480});  // 200 pixels up
    s.mouseUp({960, 480});
    // The distance counts from where the drag started, 680 to 480; the first 20 pixels just cross
    // the threshold and do not scroll.
    EXPECT_FLOAT_EQ(list->scroll(), 200);
    EXPECT_EQ(clicks, Clicks{"row0"});
    s.click(glm::vec2(960, 390));  // the top of the viewport now shows row 2
    EXPECT_EQ(clicks, (Clicks{"row0", "row2"}));

    // The limit applies as soon as the scroll is set, without waiting for a frame.
    list->setScroll(5000);
    EXPECT_FLOAT_EQ(list->scroll(), 600);
}
