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
struct SoakCase {
    const char* name;
    const char* autoplay;
    int passes;
    long idleFrames;
};
#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' build runs Episode 1 many times slower: a level of each episode and its menus,
// again and again, keeps CI's share short (the whole game runs there once in AutoplayRun).
const SoakCase soakCases[] = {{"Episode1Level6", "ep1:6", 3, 600}, {"Episode2Level1", "ep2:1", 3, 600}};
#else
// The whole game three times in one process on one data folder, then a minute of the main menu.
const SoakCase soakCases[] = {{"WholeGame", "all", 3, 3600}};
#endif
constexpr std::size_t residentGrowthKiB = 1024;

const char* const counts[] = {"fds", "objects", "meshes", "textures", "materials", "bodies", "sounds", "http_handles"};

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SoakRun : public testing::TestWithParam<SoakCase> {};
}  // namespace

// After the first pass the live counts come back to the same figures after every pass and after
// the idle, and resident memory grows by at most 1 MiB. The sanitizers' allocator keeps freed
// memory in quarantine, so there only the counts are held to (and LeakSanitizer checks the exit).
TEST_P(SoakRun, RepeatedPlaysAndAnIdleMenuHoldNothingMoreThanTheFirstPass) {
    const SoakCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("fd-soak-" + std::to_string(::getpid()) + "-" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"analyticsEndpoint": "http://127.0.0.1:9", "moreAppsConfigUrl": ""})";
    const std::string command = std::string(FAMILYDAY_BINARY) + " --headless --autoplay " + c.autoplay +
                                " --autoplay-passes " + std::to_string(c.passes) + " --idle-frames " +
                                std::to_string(c.idleFrames) + " --data-dir " + (dir / "data").string() +
                                " --settings " + (dir / "settings.json").string() + " --trace " +
                                (dir / "t.jsonl").string() + " >" + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = readAll(dir / "out.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::vector<nlohmann::json> figures;
    std::ifstream in(dir / "t.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["type"] == "soak") figures.push_back(e);
    }
    ASSERT_EQ(figures.size(), size_t(c.passes) + 1) << output;
    for (int pass = 0; pass < c.passes; ++pass) EXPECT_EQ(figures[pass]["when"], "pass " + std::to_string(pass + 1));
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

INSTANTIATE_TEST_SUITE_P(Autoplay, SoakRun, testing::ValuesIn(soakCases),
                         [](const testing::TestParamInfo<SoakCase>& info) { return std::string(info.param.name); });
