#include "UiFixture.h"

#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

namespace {

// A test screen drawn each GUI pass: a label, a texture and one button that counts its clicks.
struct DebugScreen : eng::Behaviour {
    eng::PixelRect buttonRect{100, 100, 200, 50};
    int clicks = 0;
    std::vector<long> clickFrames;
    void onGui() override {
        eng::Gui::label({100, 20, 400, 30}, "Frame time");
        eng::Gui::texture({400, 400, 64, 64}, 9);
        if (eng::Gui::button(buttonRect, "Show ads")) {
            ++clicks;
            clickFrames.push_back(engine().time().frameCount);
        }
    }
};

}  // namespace

TEST(Gui, ButtonReportsAClickInTheFrameThePressIsReleasedOverIt) {
    UiScene s({1280, 720});
    auto* screen = s.engine.createObject("Debug")->addComponent<DebugScreen>();
    s.frame();
    s.mouseDown({150, 120});
    s.mouseMove({250, 130});
    EXPECT_EQ(screen->clicks, 0);
    s.mouseUp({250, 130});
    EXPECT_EQ(screen->clicks, 1);
    EXPECT_EQ(screen->clickFrames, std::vector<long>{s.engine.time().frameCount});
    s.frame();
    EXPECT_EQ(screen->clicks, 1);  // one frame only

    s.mouseDown({10, 10});  // begun off it
    s.mouseUp({150, 120});
    s.mouseDown({150, 120});
    s.mouseUp({10, 10});  // released off it
    EXPECT_EQ(screen->clicks, 1);

    // A tap within one frame clicks too.
    s.engine.input().setTouches({{4, {150, 120}, eng::Input::Touch::Phase::Ended}});
    s.frame();
    EXPECT_EQ(screen->clicks, 2);
}

TEST(Gui, CommandsGoOnTopOfTheCanvasesAndOnlyDuringThePass) {
    UiScene s;
    s.panel(s.canvas("Canvas", 50), "Panel", {0, 0}, {100, 100}, {0, 1, 0, 1});
    s.engine.createObject("Debug")->addComponent<DebugScreen>();
    eng::Gui::label({0, 0, 10, 10}, "outside the pass");
    EXPECT_FALSE(eng::Gui::button({0, 0, 10, 10}, "outside"));
    s.frame();
    const auto& commands = s.ui.drawList().commands;
    ASSERT_EQ(commands.size(), 5u);  // panel, label, texture, button back and its text
    EXPECT_EQ(std::get<eng::UiRectCommand>(commands[0]).color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(std::get<eng::UiTextCommand>(commands[1]).text, "Frame time");
    EXPECT_EQ(std::get<eng::UiRectCommand>(commands[2]).texture, 9u);
    const auto& label = std::get<eng::UiTextCommand>(commands[4]);
    EXPECT_EQ(label.text, "Show ads");
    EXPECT_EQ(label.hAlign, eng::TextHAlign::Center);
    EXPECT_EQ(label.rect, (eng::PixelRect{100, 100, 200, 50}));
}

TEST(Gui, ButtonKeepsThePointerFromTheCanvasButtonUnderIt) {
    UiScene s;
    std::vector<std::string> clicks;
    // A canvas button under the GUI button's rect (100..300, 100..150 in pixels).
    s.button(s.canvas("Canvas"), "Under", {-760, 415}, {200, 100}, clicks);
    auto* screen = s.engine.createObject("Debug")->addComponent<DebugScreen>();
    s.frame();
    s.click({150, 120});
    EXPECT_EQ(screen->clicks, 1);
    EXPECT_TRUE(clicks.empty());
    s.click({150, 160});  // below the GUI button, still on the canvas button
    EXPECT_EQ(clicks, std::vector<std::string>{"Under"});
}
