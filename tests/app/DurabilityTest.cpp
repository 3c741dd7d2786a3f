#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
using Values = std::map<std::string, int64_t>;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The store file as the next run reads it; an error text instead when it is torn or bad.
std::optional<Values> storeOnDisk(const fs::path& file, std::string& error) {
    if (!fs::exists(file)) return Values{};
    nlohmann::json doc = nlohmann::json::parse(readAll(file), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "torn or unreadable: " + readAll(file);
        return std::nullopt;
    }
    Values out;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            error = "\"" + key + "\" is not an integer";
            return std::nullopt;
        }
        out[key] = value.get<int64_t>();
    }
    return out;
}

// Starts the game headless on `data`, playing and earning, with its trace in `trace`.
pid_t startGame(const fs::path& data, const fs::path& settings, const fs::path& trace) {
    pid_t child = fork();
    if (child != 0) return child;
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(FAMILYDAY_BINARY, FAMILYDAY_BINARY, "--headless", "--autoplay", "ep1:all", "--data-dir", data.c_str(),
          "--settings", settings.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

int trialCount() {
    const char* set = std::getenv("FAMILYDAY_DURABILITY_TRIALS");
    int n = set ? std::atoi(set) : 0;
    return n > 0 ? n : 20;
}
}  // namespace

// Runs that play and earn are killed with SIGKILL at random moments, each restarting on the same
// data folder. After every kill the store file is whole, holds every value of the last flush the
// run reported (or a value written after it, from a flush the kill cut off before it was
// reported), and no earned value goes back.
TEST(Durability, KilledRunsLoseNoFlushedValueAndNeverTearTheStore) {
    fs::path dir = fs::temp_directory_path() / ("fd-durability-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"analyticsEndpoint": "http://127.0.0.1:9"})";
    const fs::path data = dir / "data", prefs = data / "prefs.json", trace = dir / "t.jsonl";

    std::mt19937 random(20261225);
    // Most kills land while levels are played; a few at start-up.
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' build runs the game several times slower: the same moments come later.
    constexpr int slowdown = 8;
#else
    constexpr int slowdown = 1;
#endif
    std::uniform_int_distribution<int> killAfterMs(5 * slowdown, 1500 * slowdown);
    const std::set<std::string> earned = {"Points", "UnlockedLevel"};
    Values before;
    int trials = trialCount(), flushesSeen = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove(trace);
        pid_t child = startGame(data, dir / "settings.json", trace);
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::string error;
        std::optional<Values> disk = storeOnDisk(prefs, error);
        ASSERT_TRUE(disk) << error;
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.json.bad")) << entry.path();

        // Replays the run's writes from the store it started on.
        Values memory = before, lastFlush = before;
        std::map<std::string, std::set<int64_t>> writtenSinceFlush;
        // What was earned is flushed in the frame it is earned: the last earned value per key,
        // with its frame and what that key got after it.
        struct Earned {
            int64_t value = 0;
            long frame = 0;
            std::set<int64_t> later;
        };
        std::map<std::string, Earned> lastEarned;
        long lastFrame = 0;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_discarded()) break;  // the line the kill cut
            lastFrame = e.value("frame", lastFrame);
            if (e["type"] == "pref_write") {
                const std::string key = e["key"];
                const int64_t value = e["value"].get<int64_t>();
                memory[key] = value;
                writtenSinceFlush[key].insert(value);
                if (earned.contains(key)) {
                    if (lastEarned.contains(key)) lastEarned[key].later.insert(value);
                    lastEarned[key] = {value, e["frame"].get<long>(), {}};
                }
            } else if (e["type"] == "pref_flush") {
                lastFlush = memory;
                writtenSinceFlush.clear();
                ++flushesSeen;
            }
        }
        for (const auto& [key, value] : lastFlush) {
            ASSERT_TRUE(disk->contains(key)) << key << " was flushed and is gone";
            int64_t now = disk->at(key);
            EXPECT_TRUE(now == value || writtenSinceFlush[key].contains(now))
                << key << " is " << now << " on disk; the last flush held " << value;
        }
        for (const auto& [key, e] : lastEarned) {
            if (e.frame >= lastFrame) continue;  // the kill came in the frame it was earned
            EXPECT_TRUE((*disk)[key] == e.value || e.later.contains((*disk)[key]))
                << key << " = " << e.value << " was earned at frame " << e.frame << " and the run went on to frame "
                << lastFrame << ", but the disk holds " << (*disk)[key];
        }
        for (const std::string& key : earned) {
            if (!before.contains(key)) continue;
            EXPECT_GE((*disk)[key], before[key]) << key << " went back";
        }
        before = *disk;
    }
    EXPECT_GT(flushesSeen, trials) << "the runs flushed";
    EXPECT_GT(before["Points"], 0) << "the runs earned";
    fs::remove_all(dir);
}
