#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
#ifndef FAMILYDAY_SOAK_PASSES
#define FAMILYDAY_SOAK_PASSES 3
#endif
// The whole game this many times in one process on one data folder, then the main menu idles.
constexpr int passes = FAMILYDAY_SOAK_PASSES;
constexpr long idleFrames = 3600;
constexpr std::size_t residentGrowthKiB = 1024;

const char* const counts[] = {"fds", "objects", "meshes", "textures", "materials", "bodies", "sounds", "http_handles"};

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// After the first pass the live counts come back to the same figures after every pass and after
// the idle, and resident memory grows by at most 1 MiB. The sanitizers' allocator keeps freed
// memory in quarantine, so there only the counts are held to (and LeakSanitizer checks the exit).
TEST(SoakRun, RepeatedPlaysOfTheWholeGameAndAnIdleMenuHoldNothingMoreThanTheFirstPass) {
    const fs::path dir = fs::temp_directory_path() / ("fd-soak-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"analyticsEndpoint": "http://127.0.0.1:9", "moreAppsConfigUrl": ""})";
    const std::string command = std::string(FAMILYDAY_BINARY) + " --headless --autoplay all --autoplay-passes " +
                                std::to_string(passes) + " --idle-frames " + std::to_string(idleFrames) +
                                " --data-dir " + (dir / "data").string() + " --settings " +
                                (dir / "settings.json").string() + " --trace " + (dir / "t.jsonl").string() + " >" +
                                (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readAll(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::vector<nlohmann::json> figures;
    std::ifstream in(dir / "t.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["type"] == "soak") figures.push_back(e);
    }
    ASSERT_EQ(figures.size(), size_t(passes) + 1) << output;
    for (int pass = 0; pass < passes; ++pass) EXPECT_EQ(figures[pass]["when"], "pass " + std::to_string(pass + 1));
    EXPECT_EQ(figures.back()["when"], "idle");

    // The lines as the run printed them, for whoever reads the test's log.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("soak ")) std::printf("%s\n", line.c_str());

    const nlohmann::json& first = figures.front();
    EXPECT_GT(first["objects"].get<std::size_t>(), 0u);
    EXPECT_GT(first["materials"].get<std::size_t>(), 0u);
    for (size_t i = 1; i < figures.size(); ++i) {
        SCOPED_TRACE(figures[i]["when"].get<std::string>());
        for (const char* count : counts) EXPECT_EQ(figures[i][count], first[count]) << count;
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LE(figures[i]["rss_kib"].get<std::size_t>(), first["rss_kib"].get<std::size_t>() + residentGrowthKiB)
            << "resident memory grew after the first pass";
#endif
    }
    fs::remove_all(dir);
}
