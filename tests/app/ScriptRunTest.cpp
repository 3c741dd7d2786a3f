#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// From the splash through the menus into Episode 1 level 1; closes the ad of the level's start
// (the loader waits under it), confirms the brief, pauses (time scale 0) and closes the pause's
// ad. The script's waits count real time, so it goes on while the level stands still.
constexpr const char* intoAPausedLevel = R"(wait 8.5
press SelectEpisode
wait 2.5
press LoadEpisode1
wait 2.5
press NextBtnFun
wait 1
press PlayLevel(0)
wait 5
press close
wait 4
press Task_Ok_Press
wait 1
press Pause
wait 2
press close
wait 1
)";

struct PausedCase {
    const char* name;
    const char* press;               // the pause panel's button operation
    std::vector<std::string> after;  // the time scales and scenes after the press
    int storedLevel;                 // "CurentLevel" at the end
};

class ScriptOnAPausedLevel : public testing::TestWithParam<PausedCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fd-script-run-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game headless on the script; the trace's events, in order.
    std::vector<nlohmann::json> run(const std::string& script) {
        std::ofstream(dir / "s.script") << script;
        std::string cmd = std::string(FAMILYDAY_BINARY) + " --headless --seconds 36 --data-dir " +
                          (dir / "data").string() + " --trace " + (dir / "t.jsonl").string() + " --script " +
                          (dir / "s.script").string() + " >" + (dir / "out.txt").string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::vector<nlohmann::json> events;
        std::ifstream in(dir / "t.jsonl");
        for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
        return events;
    }

    fs::path dir;
};
}  // namespace

TEST_P(ScriptOnAPausedLevel, PressesThePausePanelsButtonAndTimeRunsAgain) {
    const PausedCase c = GetParam();
    auto events = run(std::string(intoAPausedLevel) + "press " + c.press + "\nwait 3\n");
    // From the pause on: the time scale changes, the pause panel's press, the scenes loaded.
    std::vector<std::string> seen;
    double pausedAt = -1, lastTime = 0;
    bool pressed = false;
    for (const auto& e : events) {
        lastTime = e["time"];
        if (e["type"] == "button" && e["operation"] == "Pause") pausedAt = e["time"];
        if (pausedAt < 0) continue;
        if (e["type"] == "time_scale") seen.push_back("scale " + e["value"].dump());
        if (e["type"] == "button" && e["operation"] == c.press) {
            pressed = true;
            seen.push_back(std::string("press ") + c.press);
            EXPECT_EQ(e["time"], pausedAt) << "game time stood still while paused";
        }
        if (e["type"] == "scene_loaded") seen.push_back("scene " + e["name"].get<std::string>());
    }
    ASSERT_GE(pausedAt, 0) << "the level was never paused";
    ASSERT_TRUE(pressed) << c.press << " was never pressed";
    std::vector<std::string> expected{"scale 0.0", std::string("press ") + c.press};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(seen, expected);
    EXPECT_GT(lastTime, pausedAt + 1) << "game time runs again after the press";

    int stored = -1;
    for (const auto& e : events)
        if (e["type"] == "pref_write" && e["key"] == "CurentLevel") stored = e["value"];
    EXPECT_EQ(stored, c.storedLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScriptOnAPausedLevel,
    testing::Values(PausedCase{"Resume", "Resume", {"scale 1.0"}, 0},
                    // The skip's video card stops time over the reload; the
                    // next attempt's start sets it running under the card.
                    PausedCase{"Skip", "SkipOpen", {"scale 1.0", "scale 0.0", "scene Game Play", "scale 1.0"}, 1},
                    PausedCase{"Menu", "Menu", {"scale 1.0", "scene Main Menu"}, 0}),
    [](const testing::TestParamInfo<PausedCase>& info) { return std::string(info.param.name); });
