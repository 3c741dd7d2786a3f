/*
 * Feeds short text scripts to parseScript and checks the commands and logged errors, then gives
 * parsed commands to a ScriptPlayer and watches what they do to a test engine. A bad line yields
 * no command but a log entry, which the test services capture, so the tests count errors by
 * reading captured "log" events. Playback has a fixed order: beforeFrame carries out the commands
 * that are due, the test reads the input or what the hooks recorded, and step runs the frame.
 * Presses and window sizes leave the player through callbacks, here lambdas that record them,
 * while keys, wheel and mouse go to the engine's input.
 */
#include "app/Script.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

TEST(Script, ParsesEveryCommandAndSkipsBadLinesWithAnError) {
    eng::Log::setQuiet(true);
    testsupport::TestServices services;
    auto commands = parseScript(
        "# a comment\n"
        "wait 1.5\n"
        "key Escape tap   # back\n"
        "press Play\n"
        "press LevelSelect(3)\n"
        "press Voice(\"en-gb\")\n"
        "hold PressHold\n"
        "release PressHold\n"
        "wait soon\n"
        "jump\n"
        "press Broken(1\n",
        "test.script");
    ASSERT_EQ(commands.size(), 7u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::KeyTap);
    EXPECT_EQ(commands[1].name, "Escape");
    EXPECT_EQ(commands[3].name, "LevelSelect");
    // std::get throws when the variant holds another type, so this checks that 3 was read as an
    // int as well as its value.
    EXPECT_EQ(std::get<int>(commands[3].arg), 3);
    EXPECT_EQ(std::get<std::string>(commands[4].arg), "en-gb");
    EXPECT_EQ(commands[6].kind, ScriptCommand::Kind::Release);
    auto errors = services.trace.capturedOfType("log");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0]["text"].get<std::string>().find("test.script:9"), std::string::npos);
}

// Lines that look almost right are still errors naming the file and the line, never a command:
// a wait that never ends or reads as another number, a wheel or mouse move past a float or not
// plain decimal, a key the input can never see, a window size that no screen has.
TEST(Script, RejectsNonDecimalWaitsAndUnknownKeysWithTheFileAndLine) {
    eng::Log::setQuiet(true);
    testsupport::TestServices services;
    // The two overflow cases differ: 1e400 is past a double, while 1e39 fits a double but is past
    // a float, whose largest value is about 3.4e38.
    for (const char* line :
         {"wait nan",     "wait inf",    "wait -inf",         "wait 0x10",          "wait 1e400",       "wait -1",
          "wait 1.5s",    "wait",        "key NOSUCHKEY tap", "key NOSUCHKEY down", "press (3)",        "hold  ()",
          "scroll inf",   "scroll 1e39", "mouse 0x10 1",      "mouse 1 nan",        "mouse 1 2px",      "window 800",
          "window 0 600", "window -1 5", "window 800 600 1",  "window 1e3 600",     "window 99999 600", "window 8x6"}) {
        // The capture outlives each round, so without clearing it the count of one error would
        // fail from the second case on.
        services.trace.clearCaptured();
        auto commands = parseScript(std::string("wait 1\n") + line + "\n", "odd.script");
        EXPECT_EQ(commands.size(), 1u) << line;
        auto errors = services.trace.capturedOfType("log");
        ASSERT_EQ(errors.size(), 1u) << line;
        // rfind with position 0 can only match at the start, so the message has to begin with the
        // file and line.
        EXPECT_EQ(errors[0]["text"].get<std::string>().rfind("odd.script:2: ", 0), 0u) << line;
    }
}

TEST(Script, KeysTakeTheNameTheInputSeesAndWaitsTakePlainDecimals) {
    eng::Log::setQuiet(true);
    // Key names match in any case and come out in the input's spelling, "escape" as "Escape". A
    // wait of zero is legal, and an exponent is accepted here though "window" refuses one.
    auto commands = parseScript("key a tap\nkey escape down\nkey Left up\nwait 0\nwait 2.5e-1\n", "s");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].name, "A");
    EXPECT_EQ(commands[1].name, "Escape");
    EXPECT_EQ(commands[2].name, "Left");
    EXPECT_DOUBLE_EQ(commands[3].seconds, 0);
    EXPECT_DOUBLE_EQ(commands[4].seconds, 0.25);
}

TEST(Script, ArgumentsReadAsTheirNaturalType) {
    struct Case {
        const char* text;
        eng::OpSignature type;
    };
    // Text that is no complete, finite number stays a string: "3x" has a tail, and 1e39 overflows
    // a float.
    for (Case c : {Case{"3", eng::OpSignature::Int}, Case{"-2", eng::OpSignature::Int},
                   Case{"0.5", eng::OpSignature::Float}, Case{"true", eng::OpSignature::Bool},
                   Case{"abc", eng::OpSignature::String}, Case{"3x", eng::OpSignature::String},
                   Case{"nan(e)", eng::OpSignature::String}, Case{"1e39", eng::OpSignature::String}})
        EXPECT_EQ(eng::signatureOf(parseOperationArgument(c.text)), c.type) << c.text;
}

namespace {
// Sees the key edges during the frame, as game code does.
struct EdgeWatcher : eng::Behaviour {
    // -1 means the edge was not seen; the player test loops until upFrame leaves it.
    long downFrame = -1, upFrame = -1;
    void onUpdate() override {
        if (engine().input().keyDown("Escape")) downFrame = engine().time().frameCount;
        if (engine().input().keyUp("Escape")) upFrame = engine().time().frameCount;
    }
};
}  // namespace

// Waits count real time: a script goes on while the game stands still (time scale 0).
TEST(Script, PlayerWaitsRealTimeAndTapsKeysForOneFrame) {
    testsupport::TestEngine e;
    e.setTimeScale(0);
    auto* watcher = e.createObject("w")->addComponent<EdgeWatcher>();
    std::vector<std::string> pressed;
    ScriptPlayer player(parseScript("wait 1\npress Go(2)\nkey Escape tap\n", "s"),
                        {[&](const std::string& op, const eng::OpArg& a) {
                             // The name and the argument's text are joined, so "press Go(2)" is
                             // recorded as "Go2".
                             pressed.push_back(op + eng::describeArg(a));
                             return true;
                         },
                         {},
                         {},
                         {}});
    // 120 frames of 1/60 s are two seconds, twice the scripted wait, so a tap that never comes
    // ends in failed checks and not in an endless loop.
    for (int i = 0; i < 120 && watcher->upFrame < 0; ++i) {
        player.beforeFrame(e);
        // The press must come in the very beforeFrame at which one second has passed, neither
        // earlier nor later. Adding 1/60 sixty times may miss 1.0 by a rounding error, hence the
        // 1e-9.
        EXPECT_EQ(pressed.empty(), e.time().unscaledTime < 1.0 - 1e-9);
        e.step(1.0 / 60);
    }
    EXPECT_EQ(pressed, (std::vector<std::string>{"Go2"}));
    EXPECT_GT(watcher->downFrame, 0);
    EXPECT_EQ(watcher->upFrame, watcher->downFrame + 1);
    EXPECT_TRUE(player.finished());
}

TEST(Script, TurnsTheWheelAndMovesTheMouseForOneFrame) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    auto commands =
        parseScript("scroll 1.5\nmouse 10 -4\nscroll\nmouse 1\nscroll nan\nmouse 1 2 3\nscroll 0x10\n", "m.script");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(e.trace.capturedOfType("log").size(), 5u) << "each bad line is a file:line error";

    ScriptPlayer player(std::move(commands), {});
    // No wait stands between the two commands, so one call carries out both.
    player.beforeFrame(e);
    EXPECT_FLOAT_EQ(e.input().axis("Mouse ScrollWheel"), 1.5f);
    EXPECT_FLOAT_EQ(e.input().axis("Mouse X"), 10);
    EXPECT_FLOAT_EQ(e.input().axis("Mouse Y"), 4) << "the axis points up, the pixels down";
    e.step(1.0 / 60);
    // The script has nothing left to add, so the axes read zero unless the motion outlived its
    // frame.
    player.beforeFrame(e);
    EXPECT_FLOAT_EQ(e.input().axis("Mouse ScrollWheel"), 0);
    EXPECT_FLOAT_EQ(e.input().axis("Mouse X"), 0);
}

TEST(Script, ResizesTheWindowThroughItsHook) {
    eng::Log::setQuiet(true);
    testsupport::TestEngine e;
    std::vector<glm::ivec2> sizes;
    ScriptPlayer::Buttons buttons;
    buttons.resizeWindow = [&](int w, int h) { sizes.push_back({w, h}); };
    ScriptPlayer player(parseScript("window 800 600\nwait 1\nwindow 480 854\n", "w.script"), buttons);
    player.beforeFrame(e);
    // The wait holds back the second size: no time has passed, so only 800x600 is due.
    EXPECT_EQ(sizes, (std::vector<glm::ivec2>{{800, 600}}));
    // Without a window (headless) the line does nothing.
    ScriptPlayer headless(parseScript("window 800 600\n", "w.script"), {});
    headless.beforeFrame(e);
    // A command without a hook is still used up; otherwise the script would stick on it.
    EXPECT_TRUE(headless.finished());
}
