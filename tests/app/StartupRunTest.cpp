#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// Runs the real game binary headless and reads back its trace.
class StartupRun : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fd-run-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        std::string cmd = std::string(FAMILYDAY_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --trace " + (dir / "t.jsonl").string() + " " + args + " >" + (dir / "out.txt").string() +
                          " 2>&1";
        return std::system(cmd.c_str());
    }
    std::vector<nlohmann::json> trace() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "t.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir;
};
}  // namespace

TEST_F(StartupRun, ReachesTheMainMenuAtEightSecondsWithTheScreenKeptAwake) {
    ASSERT_EQ(run("--seconds 9"), 0);
    auto events = trace();
    ASSERT_FALSE(events.empty());
    bool awakeAtFirstFrame = false;
    double menuAt = -1;
    for (const auto& e : events) {
        if (e["type"] == "keep_awake" && e["value"] == true && e["frame"] == 1) awakeAtFirstFrame = true;
        if (e["type"] == "scene_loaded" && e["name"] == "Main Menu") menuAt = e["time"];
        EXPECT_TRUE(e.contains("frame") && e.contains("time")) << e.dump();
    }
    EXPECT_TRUE(awakeAtFirstFrame);
    EXPECT_NEAR(menuAt, 8.0, 1.0 / 60 + 1e-9);
}

TEST_F(StartupRun, StoreSurvivesAndACorruptOneIsKeptAside) {
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "data" / "prefs.json") << "{ not json"; }
    ASSERT_EQ(run("--frames 3"), 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json.bad-1"));
    bool logged = false;
    for (const auto& e : trace())
        if (e["type"] == "log" && e["level"] == "error" && e["text"].get<std::string>().find("prefs.json") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(StartupRun, BadOptionsAndSettingsAreReportedAndTheRunGoesOn) {
    EXPECT_NE(run("--frames many"), 0);
    { std::ofstream(dir / "s.json") << R"({"networkReachable": "yes", "mystery": 1})"; }
    ASSERT_EQ(run("--frames 2 --settings " + (dir / "s.json").string()), 0);
    int errors = 0;
    for (const auto& e : trace())
        if (e["type"] == "log" && e["level"] == "error") ++errors;
    EXPECT_EQ(errors, 2);
}
