/*
 * Starts the built game as a separate process and judges it by its exit status, the JSON lines of
 * its trace and the files it leaves behind. Each test has its own folder for the data, trace and
 * output, and writes any preferences or settings there before the game starts. Most tests go
 * through run, which blocks until the game has ended, and then read the trace. The signal test
 * starts the game with fork and exec instead, since it has to act while the game is running.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs the real game binary headless and reads back its trace.
class StartupRun : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("fd-run-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder under the same name, and its old store
        // would change the result.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& args) {
        std::string cmd = std::string(FAMILYDAY_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                          " --trace " + (dir / "t.jsonl").string() + " " + args + " >" + (dir / "out.txt").string() +
                          " 2>&1";
        // This is the shell's wait status, not the plain exit code; callers only compare it with
        // 0, which means a normal exit with code 0.
        return std::system(cmd.c_str());
    }
    std::vector<nlohmann::json> trace() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "t.jsonl");
        // parse throws on a half-written line, so call this only after the game has ended. A
        // missing file gives an empty list.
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
    // Stays -1 if the menu never loads, which then fails the check against 8 seconds.
    double menuAt = -1;
    for (const auto& e : events) {
        if (e["type"] == "keep_awake" && e["value"] == true && e["frame"] == 1) awakeAtFirstFrame = true;
        if (e["type"] == "scene_loaded" && e["name"] == "Main Menu") menuAt = e["time"];
        EXPECT_TRUE(e.contains("frame") && e.contains("time")) << e.dump();
    }
    EXPECT_TRUE(awakeAtFirstFrame);
    // Allows one frame of 1/60 s either way, plus a little for rounding.
    EXPECT_NEAR(menuAt, 8.0, 1.0 / 60 + 1e-9);
}

TEST_F(StartupRun, StoreSurvivesAndACorruptOneIsKeptAside) {
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "data" / "prefs.json") << "{ not json"; }
    // The stream above is closed by the end of its statement, so the game finds the whole broken
    // file; it must still start and exit with 0.
    ASSERT_EQ(run("--frames 3"), 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json.bad-1"));
    bool logged = false;
    for (const auto& e : trace())
        if (e["type"] == "log" && e["level"] == "error" &&
            e["text"].get<std::string>().find("prefs.json") != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(StartupRun, BadOptionsAndSettingsAreReportedAndTheRunGoesOn) {
    // A bad command-line option fails the run, unlike the bad settings below, which are only
    // logged.
    EXPECT_NE(run("--frames many"), 0);
    { std::ofstream(dir / "s.json") << R"({"networkReachable": "yes", "mystery": 1})"; }
    ASSERT_EQ(run("--frames 2 --settings " + (dir / "s.json").string()), 0);
    int errors = 0;
    for (const auto& e : trace())
        if (e["type"] == "log" && e["level"] == "error") ++errors;
    // One error for each entry: a string where networkReachable is set, and the unknown key
    // "mystery".
    EXPECT_EQ(errors, 2);
}

// A headless run stopped with SIGINT or SIGTERM ends as an orderly exit: the store is flushed.
TEST_F(StartupRun, SigintAndSigtermStopAHeadlessRunAndSaveTheStore) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        fs::remove_all(dir / "data");
        // A trace left from the SIGINT round already names the main menu, so the wait below would
        // end at once and the signal could arrive too early.
        fs::remove(dir / "t.jsonl");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game replaces the child directly, with no shell between, so the signal sent to
            // child reaches the game itself.
            execl(FAMILYDAY_BINARY, FAMILYDAY_BINARY, "--headless", "--seconds", "100000", "--data-dir",
                  (dir / "data").c_str(), "--trace", (dir / "t.jsonl").c_str(), static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves without running the exit handlers copied
            // from the test process.
            _exit(127);
        }
        // A bounded wait on the child: until it has reached the main menu.
        bool inMenu = false;
        // 500 rounds of 10 ms give the game at least five seconds to reach the menu.
        for (int i = 0; i < 500 && !inMenu; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Read as text: the run may be half-way through writing a line.
            std::ifstream in(dir / "t.jsonl");
            for (std::string line; std::getline(in, line);)
                inMenu |= line.find("\"scene_loaded\"") != std::string::npos &&
                          line.find("\"Main Menu\"") != std::string::npos;
        }
        ASSERT_TRUE(inMenu);
        ::kill(child, signal);
        int status = 0;
        // Waiting for the exit also means the trace is complete before trace() parses it.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        auto events = trace();
        ASSERT_FALSE(events.empty());
        // The flush has to be the last event, so nothing is traced after the store is saved.
        EXPECT_EQ(events.back()["type"], "pref_flush");
        bool said = false;
        for (const auto& e : events)
            said |= e["type"] == "log" && e["text"].get<std::string>().find("saving and stopping") != std::string::npos;
        EXPECT_TRUE(said);
    }
}

// The settings panel's stored choices hold from the first frame of the next run.
TEST_F(StartupRun, TheStoredSettingsAreAppliedAtStartUp) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"Settings_Fullscreen": 1, "Settings_MusicVolume": 250})";
    ASSERT_EQ(run("--frames 2"), 0);
    int fullscreen = 0;
    for (const auto& e : trace())
        if (e["type"] == "fullscreen") {
            EXPECT_EQ(e["value"], true);
            EXPECT_EQ(e["frame"], 0) << "before the first frame";
            ++fullscreen;
        }
    // The checks in the loop pass when there is no such event at all; the count proves it came,
    // and just once.
    EXPECT_EQ(fullscreen, 1);
    std::ifstream prefs(dir / "data" / "prefs.json");
    EXPECT_EQ(nlohmann::json::parse(prefs)["Settings_MusicVolume"], 250) << "reading a bad value leaves it stored";
}
