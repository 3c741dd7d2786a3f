/*
 * Runs the game binary as a separate headless process with a scripted player and judges the run by
 * the trace it leaves. SetUp starts the process, waits for it to end and parses the trace into
 * events, one JSON object per line in the order written. The test then reads scenes, stored
 * values, ads, log lines and analytics requests from that list, using the frame number of a button
 * event to tell what happened at a press.
 */
#include "tests/support/AnalyticsHits.h"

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
// The game binary run headless on menu_flow.script; the trace is read back.
class MenuRun : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory; the removal below clears anything left under a reused id.
        dir = fs::temp_directory_path() / ("fd-menu-run-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The more-apps page has no server to reach here.
        std::ofstream(dir / "settings.json") << R"({"moreAppsConfigUrl": ""})";
        // The settings file is complete by now, since the temporary stream above closed it at the
        // end of its statement. The game's own output goes to a file in the same directory.
        std::string cmd = std::string(FAMILYDAY_BINARY) + " --headless --seconds 24 --settings " +
                          (dir / "settings.json").string() + " --data-dir " + (dir / "data").string() + " --trace " +
                          (dir / "t.jsonl").string() + " --script " + MENU_FLOW_SCRIPT + " >" +
                          (dir / "out.txt").string() + " 2>&1";
        // A non-zero exit is fatal here, so the test body is skipped instead of running on a
        // missing or partial trace.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ifstream in(dir / "t.jsonl");
        // A malformed line makes parse throw, which fails the test rather than dropping an event
        // unnoticed.
        for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<nlohmann::json> ofType(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e["type"] == type) out.push_back(e);
        return out;
    }
    // The first event of `type` with `field` = `value`, or null.
    nlohmann::json first(const std::string& type, const std::string& field, const nlohmann::json& value) const {
        // value() supplies null for events that lack the field, so they are passed over and no
        // missing key is read.
        for (const auto& e : events)
            if (e["type"] == type && e.value(field, nlohmann::json()) == value) return e;
        return nullptr;
    }

    fs::path dir;
    std::vector<nlohmann::json> events;
};

}  // namespace

TEST_F(MenuRun, ScriptedPlayerGoesFromTheMenuThroughTheShopIntoALevel) {
    std::vector<std::string> scenes;
    for (const auto& e : ofType("scene_loaded")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Splash", "Main Menu", "Mode Selection", "Customization",
                                                "LevelSelection", "Game Play"}));

    // The hat bought for a video is owned and worn at the press, with an ad shown at once.
    nlohmann::json yes = first("button", "operation", "UnlockYesFunction");
    ASSERT_FALSE(yes.is_null());
    std::vector<std::string> writesAtYes;
    // Only writes with the same frame number as the press count, so a purchase stored one frame
    // later would fail.
    for (const auto& e : ofType("pref_write"))
        if (e["frame"] == yes["frame"]) writesAtYes.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
    EXPECT_EQ(writesAtYes, (std::vector<std::string>{"HatOwn1=1", "HatNo=1"}));

    // Play: the level is written and flushed before anything else, an ad shows, gameplay 3 s later.
    nlohmann::json play = first("button", "operation", "PlayLevel");
    ASSERT_FALSE(play.is_null());
    std::vector<std::string> after;
    bool adShown = false;
    for (const auto& e : events) {
        // Compares frames, not positions, so everything from the frame of the press is included.
        if (e["frame"] < play["frame"]) continue;
        if (e["type"] == "pref_write") after.push_back(e["key"].get<std::string>() + "=" + e["value"].dump());
        if (e["type"] == "pref_flush") after.push_back("flush");
        if (e["type"] == "scene_loaded") after.push_back("scene " + e["name"].get<std::string>());
        if (e["type"] == "ad" && e["op"] == "show" && e["frame"] == play["frame"]) adShown = true;
    }
    // Guards the slice below, which needs three entries. Whatever follows them belongs to gameplay
    // and is not compared.
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 3),
              (std::vector<std::string>{"CurentLevel=0", "flush", "scene Game Play"}));
    EXPECT_TRUE(adShown);
    nlohmann::json gameplay = first("scene_loaded", "name", "Game Play");
    // Event times are in seconds, and the tolerance is two frames at 60 per second.
    EXPECT_NEAR(gameplay["time"].get<double>() - play["time"].get<double>(), 3.0, 2.0 / 60);

    // The menus' part of the run ends where the gameplay scene loads.
    std::vector<std::string> screens;
    for (const auto& e : events) {
        if (e["type"] == "scene_loaded" && e["name"] == "Game Play") break;
        if (e["type"] == "log") {
            EXPECT_NE(e["level"], "error") << e["text"];
        }
        // Screens reach the trace as analytics requests; among the requests, only those carrying
        // t=appview name a screen.
        if (e["type"] != "http_request") continue;
        if (std::string url = e["url"]; url.find("t=appview") != std::string::npos)
            screens.push_back(testsupport::screenOf(url));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"Lumadel android Main Menu", "Mode Selection", "EP 1 Selected",
                                                 "Customization", "1 Hats", "Level Selection EP1"}));
}
