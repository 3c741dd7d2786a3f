/*
 * Plays the game binary through whole levels and checks the record it leaves behind. Each test
 * gets its own temporary directory, runs the binary once through the shell, and then reads the
 * JSON-lines trace and the captured console text. The checks compare ordered lists taken from the
 * trace (levels, screen labels, stored values, button presses) with lists built in the test, so a
 * missing, extra or misplaced event fails. run must come before trace, writes and output, which
 * only read its files.
 */
#include "tests/support/AnalyticsHits.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
// The real game binary, played headless by its autopilot on a fresh store. Analytics go to a
// closed local port, so nothing leaves the machine; the requests still show in the trace.
class AutoplayRun : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // store and trace.
        dir = fs::temp_directory_path() / ("fd-autoplay-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, so that the store
        // really starts fresh.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before the binary starts.
        std::ofstream(dir / "settings.json")
            << R"({"analyticsEndpoint": "http://127.0.0.1:9", "moreAppsConfigUrl": ""})";
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        // The shell splits args into words, so one string can carry several options. Standard
        // error joins standard output in out.txt, and output() returns both.
        std::string cmd = std::string(FAMILYDAY_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --settings " + (dir / "settings.json").string() + " --trace " + (dir / "t.jsonl").string() +
                          " " + args + " >" + (dir / "out.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        // A process ended by a signal has no exit code and gives -1, which keeps a crash apart
        // from the exit code 1 of a failed level.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads the file again on each call and returns the matching events in the order they were
    // written. A line that is not valid JSON throws and fails the test.
    std::vector<nlohmann::json> trace(const std::string& type) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "t.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e["type"] == type) out.push_back(e);
        }
        return out;
    }
    std::string output() {
        std::ifstream in(dir / "out.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Keeps the order of the writes, repeats included: front() is the first value stored under the
    // key and back() the last.
    std::vector<int> writes(const std::string& key) {
        std::vector<int> values;
        for (const auto& e : trace("pref_write"))
            if (e["key"] == key) values.push_back(e["value"]);
        return values;
    }
    fs::path dir;
};

}  // namespace

TEST_F(AutoplayRun, PlaysEveryLevelInOrderFromTheSplashWithinTheCountdowns) {
    ASSERT_EQ(run("--autoplay ep1:all"), 0) << output();

    auto levels = trace("autoplay_level");
    // Fatal on a wrong count, since the loop below indexes all ten entries.
    ASSERT_EQ(levels.size(), 10u) << output();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_EQ(levels[i]["level"], i);
        EXPECT_EQ(levels[i]["completed"], true) << levels[i]["reason"];
        EXPECT_GT(levels[i]["seconds_left"].get<int>(), 0);
        EXPECT_LT(levels[i]["seconds"].get<double>(), 120);
        EXPECT_NE(output().find("ep1 level " + std::to_string(i) + ": completed"), std::string::npos);
    }

    // Each level's start, then its completion, in level order.
    std::vector<std::string> labels;
    for (const auto& e : trace("http_request")) {
        std::string screen = testsupport::screenOf(e["url"]);
        // Keeps only the start and completion labels; the menus log screens too, and those would
        // break the comparison.
        if (screen.starts_with("Ep 1, Level : ") || screen.starts_with("Lumadel Android Level "))
            labels.push_back(screen);
    }
    std::vector<std::string> expected;
    // The labels count levels from 1, while the trace counts from 0: level 0 is "Level : 1 Start".
    for (int n = 1; n <= 10; ++n) {
        expected.push_back("Ep 1, Level : " + std::to_string(n) + " Start");
        expected.push_back("Lumadel Android Level " + std::to_string(n) + " Completed");
    }
    EXPECT_EQ(labels, expected);

    // A fresh store starts at 200 and the first completion leaves 400; 200 more for each after.
    std::vector<int> points{200};
    // Adds ten values, one per level: 200 + 10 x 200 = 2200 after the last. With the starting 200,
    // eleven writes are expected.
    for (int p = 400; p <= 2200; p += 200) points.push_back(p);
    EXPECT_EQ(writes("Points"), points);
    // Completing level i stores i + 1, from 1 after level 0 to 10 after level 9.
    std::vector<int> unlocked{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(writes("UnlockedLevel"), unlocked);

    // The way in is a player's: the menus' buttons, then Next after each win; every full-screen ad
    // that came up was closed with its close button.
    std::vector<std::string> route;
    int closes = 0;
    // Sorts the presses three ways: closes are counted, the in-level buttons named below are
    // dropped, and the rest form the route, with the argument added after a space when there is
    // one, as in "PlayLevel 0".
    for (const auto& e : trace("button")) {
        if (e["operation"] == "close")
            ++closes;
        else if (e["operation"] != "Task_Ok_Press" && e["operation"] != "ActionBtnFun" &&
                 e["operation"] != "DriveBtnFun")
            route.push_back(e["operation"].get<std::string>() +
                            (e["arg"] == "" ? "" : " " + e["arg"].get<std::string>()));
    }
    std::vector<std::string> way{"SelectEpisode", "LoadEpisode1", "NextBtnFun", "PlayLevel 0"};
    // PlayLevel starts level 0, so nine presses of Next reach levels 1 to 9.
    way.insert(way.end(), 9, "Next");
    EXPECT_EQ(route, way);
    int cards = 0;
    for (const auto& e : trace("ad"))
        if (e["op"] == "show" && e["format"] != "banner") ++cards;
    // Without this, a run that showed no full-screen ad would pass the next check as 0 equal to 0.
    EXPECT_GT(cards, 0);
    EXPECT_EQ(closes, cards);

    // A run can complete every level and still log an error; this makes that a failure too.
    for (const auto& e : trace("log")) EXPECT_NE(e["level"], "error") << e["text"];
}

TEST_F(AutoplayRun, OneLevelStartsStraightFromTheMainMenu) {
    ASSERT_EQ(run("--autoplay ep1:6"), 0) << output();
    auto levels = trace("autoplay_level");
    ASSERT_EQ(levels.size(), 1u) << output();
    EXPECT_EQ(levels[0]["level"], 6);
    EXPECT_EQ(levels[0]["completed"], true);
    // Shows that the level list was bypassed: its scene must not appear among those loaded.
    for (const auto& e : trace("scene_loaded")) EXPECT_NE(e["name"], "LevelSelection");
    // The first value stored is already 6, so no other level was chosen on the way.
    EXPECT_EQ(writes("CurentLevel").front(), 6);
    EXPECT_NE(output().find("autoplay: 1 of 1 levels completed"), std::string::npos) << output();
}

TEST_F(AutoplayRun, ALevelCutShortIsReportedAsFailedAndTheRunExitsWithOne) {
    // The time limit stops the level before it can be won. Exactly 1 is expected, so neither a
    // success nor a crash, reported as -1, passes.
    EXPECT_EQ(run("--autoplay ep1:5 --seconds 15"), 1);
    auto levels = trace("autoplay_level");
    // A failed level still leaves its one trace entry, with completed false, so the checks below
    // have something to read.
    ASSERT_EQ(levels.size(), 1u) << output();
    EXPECT_EQ(levels[0]["level"], 5);
    EXPECT_EQ(levels[0]["completed"], false);
    EXPECT_NE(output().find("ep1 level 5: failed"), std::string::npos) << output();
    EXPECT_NE(output().find("autoplay: 0 of 1 levels completed"), std::string::npos) << output();
}

TEST_F(AutoplayRun, PlaysEveryEpisode2LevelFromTheSplashThroughItsCutscenes) {
    ASSERT_EQ(run("--autoplay ep2:all"), 0) << output();

    auto levels = trace("autoplay_level");
    ASSERT_EQ(levels.size(), 10u) << output();
    // Both episodes number their levels from 0, so the episode field is checked along with the
    // level.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_EQ(levels[i]["episode"], 2);
        EXPECT_EQ(levels[i]["level"], i);
        EXPECT_EQ(levels[i]["completed"], true) << levels[i]["reason"];
        EXPECT_GT(levels[i]["seconds_left"].get<int>(), 0);
        EXPECT_NE(output().find("ep2 level " + std::to_string(i) + ": completed"), std::string::npos);
    }
    EXPECT_NE(output().find("autoplay: 10 of 10 levels completed"), std::string::npos) << output();

    // Each level's start, then its completion, in level order.
    std::vector<std::string> labels;
    for (const auto& e : trace("http_request")) {
        std::string screen = testsupport::screenOf(e["url"]);
        // These prefixes must match to the character, including the two spaces before "Level" in
        // the completion label.
        if (screen.starts_with("Lumadel android GamePlay, Level : ") || screen.starts_with("Lumadel android  Level "))
            labels.push_back(screen);
    }
    std::vector<std::string> expected;
    for (int n = 1; n <= 10; ++n) {
        expected.push_back("Lumadel android GamePlay, Level : " + std::to_string(n) + " Start");
        expected.push_back("Lumadel android  Level " + std::to_string(n) + " Completed");
    }
    EXPECT_EQ(labels, expected);

    std::vector<int> points{200};
    // The same sum as in Episode 1: ten completions at 200 each take the starting 200 to 2200.
    for (int p = 400; p <= 2200; p += 200) points.push_back(p);
    EXPECT_EQ(writes("Points"), points);
    // Only the last write is checked here: level 9 completed leaves 10.
    EXPECT_EQ(writes("EP2_UnlockedLevel").back(), 10);

    // The way in: the main menu's Play, the level list, then Next after each win.
    std::vector<std::string> route;
    for (const auto& e : trace("button"))
        if (e["operation"] != "ActionBtnFunc" && e["operation"] != "close" && e["operation"] != "answer")
            route.push_back(e["operation"].get<std::string>() +
                            (e["arg"] == "" ? "" : " " + e["arg"].get<std::string>()));
    std::vector<std::string> way{"Play", "PlayLevel 0"};
    way.insert(way.end(), 9, "Next");
    EXPECT_EQ(route, way);
    EXPECT_EQ(trace("cutscene_play").size(), 34u);  // the openings and the stories' cutscenes, none skipped
    EXPECT_TRUE(trace("cutscene_skip").empty());

    for (const auto& e : trace("log")) EXPECT_NE(e["level"], "error") << e["text"];
}

TEST_F(AutoplayRun, AllPlaysBothEpisodesInTurn) {
#if defined(__SANITIZE_ADDRESS__)
    // The two whole-episode runs above cover every level under the sanitizers; this one, two and a
    // half minutes there, adds only the way from the last win into the next episode.
    GTEST_SKIP() << "the whole-episode runs cover its levels in the sanitizer build";
#endif
    ASSERT_EQ(run("--autoplay all"), 0) << output();
    auto levels = trace("autoplay_level");
    ASSERT_EQ(levels.size(), 20u) << output();
    for (int i = 0; i < 20; ++i) {
        // Entries 0 to 9 belong to Episode 1 and 10 to 19 to Episode 2, each counted from 0: entry
        // 13 is Episode 2, level 3.
        EXPECT_EQ(levels[i]["episode"], i < 10 ? 1 : 2);
        EXPECT_EQ(levels[i]["level"], i % 10);
        EXPECT_EQ(levels[i]["completed"], true) << levels[i]["reason"];
    }
    EXPECT_NE(output().find("autoplay: 20 of 20 levels completed"), std::string::npos) << output();
}

TEST_F(AutoplayRun, OneEpisode2LevelStartsStraightFromTheMainMenu) {
    ASSERT_EQ(run("--autoplay ep2:3"), 0) << output();
    auto levels = trace("autoplay_level");
    ASSERT_EQ(levels.size(), 1u) << output();
    EXPECT_EQ(levels[0]["level"], 3);
    EXPECT_EQ(levels[0]["completed"], true);
    // The chosen level is stored under Episode 2's own key, and the first value there must already
    // be 3.
    EXPECT_EQ(writes("Ep2_currentLvl").front(), 3);
}
