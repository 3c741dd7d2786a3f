#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Runs the real game binary in a window (CTest gives it an Xvfb display) and reads what it wrote.
class WindowRun : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fd-window-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(FAMILYDAY_BINARY) + " --data-dir " +
                          (dir / "data").string() + " " + args + " >" + (dir / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    std::string output() const {
        std::ifstream in(dir / "out.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};
}  // namespace

TEST_F(WindowRun, SplashScreenshotIsAFullWindowPicture) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
    fs::path shot = dir / "splash.png";
    ASSERT_EQ(run("--seconds 2 --screenshot " + shot.string()), 0) << output();
    eng::render::Image image;
    ASSERT_TRUE(eng::render::loadPng(shot.string(), image)) << output();
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8) {
            const uint8_t* p = image.at(x, y);
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GE(colours.size(), 20u) << "the splash looks blank";
    // The sky fills the top left, the lawn the bottom: a scene, not one flat colour.
    const uint8_t* sky = image.at(20, 20);
    const uint8_t* lawn = image.at(640, 700);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(lawn[1], lawn[2]);
    // The splash asks to keep the screen awake: the window turns the screen saver off.
    EXPECT_NE(output().find("screen saver and dimming kept off"), std::string::npos) << output();
}

TEST_F(WindowRun, HeadlessScreenshotIsLoggedNotWritten) {
    fs::path shot = dir / "none.png";
    ASSERT_EQ(run("--headless --frames 3 --screenshot " + shot.string()), 0);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_NE(output().find("nothing to capture"), std::string::npos) << output();
}

TEST_F(WindowRun, F11InAScriptTogglesFullscreenAsTheKeyDoes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
    std::ofstream(dir / "f11.script") << "wait 0.2\nkey F11 tap\nwait 0.2\nkey F11 tap\n";
    ASSERT_EQ(run("--seconds 1 --script " + (dir / "f11.script").string()), 0) << output();
    std::string out = output();
    std::size_t on = out.find("fullscreen on");
    ASSERT_NE(on, std::string::npos) << out;
    EXPECT_NE(out.find("fullscreen off", on), std::string::npos) << out;
}

// A level drawn through each context the game can ask for: the desktop's GL 3.3 core and the
// phone's GL ES 3.0 (Mesa gives one on the desktop).
class LevelInAWindow : public WindowRun, public testing::WithParamInterface<const char*> {};

TEST_P(LevelInAWindow, IsAScenePicture) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
    const bool gles = std::string(GetParam()) == "--gles";
    fs::path shot = dir / "level.png";
    fs::path trace = dir / "trace.json";
    // The splash takes 8 s; 13 s end the run inside the level, too early to win it, so the exit
    // code says "not completed".
    run(std::string(GetParam()) + " --autoplay ep1:3 --seconds 13 --trace " + trace.string() + " --screenshot " +
        shot.string());
    std::ifstream traceIn(trace);
    std::stringstream traced;
    traced << traceIn.rdbuf();
    ASSERT_NE(traced.str().find(R"("name":"Game Play","time")"), std::string::npos) << "the level never loaded";
    EXPECT_EQ(output().find("window: OpenGL ES") != std::string::npos, gles) << output();
    eng::render::Image image;
    ASSERT_TRUE(eng::render::loadPng(shot.string(), image)) << output();
    std::map<uint32_t, int> colours;
    int samples = 0;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8, ++samples) {
            const uint8_t* p = image.at(x, y);
            ++colours[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
        }
    EXPECT_GE(colours.size(), 200u) << "the level looks blank";
    int commonest = 0;
    for (const auto& [colour, count] : colours) commonest = std::max(commonest, count);
    EXPECT_LT(commonest, samples / 2) << "one colour fills half the picture";
}

INSTANTIATE_TEST_SUITE_P(Contexts, LevelInAWindow, testing::Values("", "--gles"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).empty() ? "Gl33Core" : "Gles30";
                         });

// A window dragged to another shape draws the whole scene at its new size, and never shrinks
// below the smallest the menus stay readable at.
TEST_F(WindowRun, AResizedWindowDrawsTheWholeSceneAtItsNewSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (CTest runs this under Xvfb)";
    struct Case {
        int width, height, expectWidth, expectHeight;
    };
    for (const Case& c : {Case{800, 600, 800, 600}, Case{1600, 500, 1600, 500}, Case{200, 100, 480, 270}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        fs::path script = dir / (size + ".script"), shot = dir / (size + ".png");
        std::ofstream(script) << "wait 0.5\nwindow " << c.width << " " << c.height << "\n";
        ASSERT_EQ(run("--seconds 2 --script " + script.string() + " --screenshot " + shot.string()), 0) << output();
        EXPECT_NE(
            output().find("window resized to " + std::to_string(c.expectWidth) + "x" + std::to_string(c.expectHeight)),
            std::string::npos)
            << output();
        eng::render::Image image;
        ASSERT_TRUE(eng::render::loadPng(shot.string(), image)) << output();
        EXPECT_EQ(image.width, c.expectWidth);
        EXPECT_EQ(image.height, c.expectHeight);
        // Sky in the top corners and lawn along the bottom: the splash's view fills the new shape.
        for (int x : {8, image.width - 8}) {
            const uint8_t* sky = image.at(x, 8);
            EXPECT_GT(sky[2], sky[0]) << "sky at x " << x;
            const uint8_t* lawn = image.at(x, image.height - 8);
            EXPECT_GT(lawn[1], lawn[2]) << "lawn at x " << x;
        }
    }
}
