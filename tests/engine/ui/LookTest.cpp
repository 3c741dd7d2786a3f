#include "UiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace {

// The rect commands drawn this frame, in order.
std::vector<eng::UiRectCommand> rects(const eng::UiSystem& ui) {
    std::vector<eng::UiRectCommand> out;
    for (const auto& c : ui.drawList().commands)
        if (const auto* r = std::get_if<eng::UiRectCommand>(&c)) out.push_back(*r);
    return out;
}

struct LookScene : UiScene {
    std::vector<std::string> clicks;
    eng::Button* play = nullptr;

    LookScene() {
        eng::Object* c = canvas("Menu");
        play = button(c, "Play", {0, 0}, {400, 100}, clicks);
        auto* image = play->object().getComponent<eng::Image>();
        image->setColor({0.5f, 0.5f, 0.5f, 1});
        image->setCornerRadius(30);
        image->setShadow(20);
        frame();
    }
};

// A rounded button floats on its shadow, brightens under the mouse and sinks while pressed, with
// its shadow drawn closer; the hit rect stays where it was.
TEST(UiLook, AButtonAnswersHoverAndPressWithoutMovingItsHitRect) {
    LookScene s;
    auto idle = rects(s.ui);
    ASSERT_EQ(idle.size(), 2u) << "the shadow, then the button";
    EXPECT_EQ(idle[0].feather, 20);
    EXPECT_GT(idle[0].rect.y, idle[1].rect.y) << "the shadow falls below";
    EXPECT_EQ(idle[1].radius, 30);
    EXPECT_EQ(idle[1].color, glm::vec4(0.5f, 0.5f, 0.5f, 1));

    s.mouseMove(px(960, 540));
    auto hovered = rects(s.ui);
    EXPECT_GT(hovered[1].color.r, 0.5f) << "brighter under the mouse";
    EXPECT_EQ(hovered[1].rect, idle[1].rect);

    eng::PixelRect hit = s.play->screenRect();
    s.mouseDown(px(960, 540));
    auto pressed = rects(s.ui);
    EXPECT_GT(pressed[1].rect.y, idle[1].rect.y) << "it sinks";
    EXPECT_LT(pressed[0].rect.y - pressed[1].rect.y, idle[0].rect.y - idle[1].rect.y) << "onto its shadow";
    EXPECT_EQ(s.play->screenRect(), hit);
    s.mouseUp(px(960, 540));
    EXPECT_EQ(s.clicks, std::vector<std::string>{"Play"});
}

// Without a mouse that ever moved (a headless run, a touch screen) nothing shows a hover look,
// even a button under the pointer's resting place.
TEST(UiLook, NoHoverLookBeforeTheMouseMoves) {
    UiScene s;
    std::vector<std::string> clicks;
    eng::Button* all = s.button(s.canvas("Menu"), "Everywhere", {0, 0}, {1920, 1080}, clicks);
    all->object().getComponent<eng::Image>()->setColor({0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 3; ++i) s.frame();
    EXPECT_EQ(rects(s.ui).back().color, glm::vec4(0.5f, 0.5f, 0.5f, 1));
}

// A new scene fades in from the fade colour over the set time of real time, then draws nothing more.
TEST(UiLook, EachSceneFadesInAndTheFadeEnds) {
    LookScene s;
    s.ui.setSceneFade(0.5f, {0, 0, 0, 1});
    s.frame();
    auto first = rects(s.ui);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.back().rect, (eng::PixelRect{0, 0, 1920, 1080}));
    float start = first.back().color.a;
    EXPECT_GT(start, 0.9f);
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_LT(rects(s.ui).back().color.a, start);
    for (int i = 0; i < 30; ++i) s.frame();
    EXPECT_EQ(rects(s.ui).size(), 2u) << "faded in";
}

// A canvas that fits its reference keeps every point of the 1920x1080 layout on screen, whatever
// the aspect, and scales the way the smaller side asks.
TEST(UiLook, AFittingCanvasKeepsTheWholeReferenceOnScreen) {
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    eng::Canvas canvas;
    canvas.setFitsReference(true);
    for (const Case& c :
         {Case{{1280, 720}, 2.0f / 3}, Case{{1440, 1080}, 0.75f}, Case{{2560, 1080}, 1}, Case{{1080, 2340}, 0.5625f}}) {
        EXPECT_FLOAT_EQ(canvas.scaleFor(c.screen), c.scale);
        glm::vec2 size = canvas.sizeFor(c.screen);
        EXPECT_GE(size.x, 1920 - 1e-3f);
        EXPECT_GE(size.y, 1080 - 1e-3f);
    }
}

// What a layout check sees: the buttons a pointer reaches, not one that a panel covers.
TEST(UiLook, PressableRectsLeaveOutCoveredButtons) {
    UiScene s;
    std::vector<std::string> clicks;
    eng::Object* c = s.canvas("Screen");
    s.button(c, "Under", {0, 0}, {200, 100}, clicks);
    s.button(c, "Free", {400, 0}, {200, 100}, clicks);
    s.panel(c, "Cover", {0, 0}, {600, 300});
    s.frame();
    auto pressable = s.ui.interactableRects();
    ASSERT_EQ(pressable.size(), 1u);
    EXPECT_EQ(pressable[0].first->object().name(), "Free");
}

}  // namespace

namespace {
// Two screens in the catalogue, each a canvas with one button; presses are written into `clicks`.
struct TwoScreens : UiScene {
    std::vector<std::string> clicks;

    TwoScreens() {
        for (const char* name : {"First", "Second"})
            engine.scenes().add(name, name[0] == 'F' ? 0 : 1, [this, name](eng::Engine&) {
                button(canvas(std::string(name) + "Canvas"), name, {0, 0}, {400, 100}, clicks);
            });
        engine.loadScene("First");
        frame();
    }
    // The full-screen fade drawn this frame over the screen, 0 when none.
    float fadeAlpha() const {
        auto all = rects(ui);
        if (all.empty() || all.back().rect != eng::PixelRect{0, 0, 1920, 1080}) return 0;
        return all.back().color.a;
    }
};
}  // namespace

// A scene change waits while the old screen fades out in real time (a paused game too), its
// buttons still answering and the game clock standing still, then the new screen comes in out of
// the same dusk; without a fade-out the change goes at the next frame. Plain and asynchronous
// loads wait alike.
TEST(UiLook, ASceneChangeWaitsForTheFadeOutThenFadesIn) {
    struct Case {
        const char* name;
        float fadeOut;
        double timeScale;
        bool async;
        int minFrames, maxFrames;  // frames from the request until the new scene is up
    };
    const Case cases[] = {
        {"no fade-out", 0, 1, false, 1, 1},
        {"fade-out", 0.25f, 1, false, 14, 18},
        {"fade-out, paused", 0.25f, 0, false, 14, 18},
        {"fade-out, async", 0.25f, 1, true, 14, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoScreens s;
        ASSERT_EQ(s.engine.activeScene(), "First") << "the first scene does not wait";
        s.ui.setSceneFade(0.5f, {0, 0, 0, 1});
        s.ui.setSceneFadeOut(c.fadeOut);
        for (int i = 0; i < 40; ++i) s.frame();
        ASSERT_EQ(s.fadeAlpha(), 0) << "the first screen has faded in";
        s.engine.setTimeScale(c.timeScale);
        const double asked = s.engine.time().time;

        std::shared_ptr<eng::SceneLoadOperation> op;
        if (c.async)
            op = s.engine.loadSceneAsync("Second");
        else
            s.engine.loadScene("Second");
        int frames = 0;
        float last = 0;
        bool rising = true;
        while (s.engine.activeScene() == "First" && frames < 60) {
            s.frame();
            ++frames;
            if (s.engine.activeScene() != "First") break;
            rising = rising && s.fadeAlpha() >= last;
            last = s.fadeAlpha();
            if (frames == 5 && c.fadeOut > 0) {
                s.click(px(960, 540));
                frames += 2;
            }
            if (op) {
                EXPECT_FALSE(op->isDone());
            }
        }
        EXPECT_EQ(s.engine.activeScene(), "Second");
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        if (!c.async) {
            EXPECT_NEAR(s.engine.time().time - asked, c.timeScale / 60, 1e-9) << "the clock held during the wait";
        }
        if (op) {
            EXPECT_TRUE(op->isDone());
        }
        if (c.fadeOut > 0) {
            EXPECT_TRUE(rising) << "the dusk only deepens while the old screen goes";
            EXPECT_GT(last, 0.9f) << "the old screen has gone into the dusk";
            EXPECT_EQ(s.clicks, std::vector<std::string>{"First"}) << "its buttons still answered";
        }
        EXPECT_GT(s.fadeAlpha(), 0.9f) << "the new screen starts in the dusk";
        for (int i = 0; i < 40; ++i) s.frame();
        EXPECT_EQ(s.fadeAlpha(), 0) << "and fades in";
    }
}
