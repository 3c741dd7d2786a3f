#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
