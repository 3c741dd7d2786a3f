#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

// Waits for a store flush to start after `after`, reading the trace as the run writes it, and
// kills the run the moment it does. A flush that comes after a write is one that writes the file.
// Gives up and kills at `deadline`. True when the kill was aimed at a flush.
bool killInsideAFlush(pid_t child, const fs::path& trace, std::chrono::steady_clock::time_point after,
                      std::chrono::steady_clock::time_point deadline) {
    std::ifstream in;
    std::string pending;
    bool written = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!in.is_open()) in.open(trace);
        std::string chunk;
        if (in.is_open()) {
            char buffer[4096];
            in.clear();
            in.read(buffer, sizeof buffer);
            chunk.assign(buffer, size_t(in.gcount()));
        }
        if (chunk.empty()) {
            siginfo_t ended{};
            // Looked at, not reaped: the caller waits for the child.
            if (waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
                return false;
            std::this_thread::yield();
            continue;
        }
        pending += chunk;
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string_view line(pending.data(), end);
            if (line.find(R"("type":"pref_write")") != std::string_view::npos) written = true;
            if (line.find(R"("type":"pref_flush")") != std::string_view::npos) written = false;
            if (line.find(R"("type":"pref_flush_start")") != std::string_view::npos && written &&
                std::chrono::steady_clock::now() >= after) {
                ::kill(child, SIGKILL);
                return true;
            }
        }
    }
    ::kill(child, SIGKILL);
    return false;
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
    // One trial in three waits for a flush that writes and kills the moment it starts.
    std::bernoulli_distribution aimAtAFlush(1.0 / 3);
    const std::set<std::string> earned = {"Points", "UnlockedLevel"};
    Values before;
    const int trials = trialCount();
    int flushesSeen = 0, aimed = 0, cutInsideAFlush = 0, lost = 0, wentBack = 0, torn = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove(trace);
        const auto killAt = std::chrono::milliseconds(killAfterMs(random));
        const bool aim = aimAtAFlush(random);
        const auto started = std::chrono::steady_clock::now();
        pid_t child = startGame(data, dir / "settings.json", trace);
        ASSERT_GT(child, 0);
        if (aim) {
            // From half the moment drawn: the wait for a flush then keeps the trials as long as the others.
            aimed += killInsideAFlush(child, trace, started + killAt / 2, started + killAt + 3000ms * slowdown);
        } else {
            std::this_thread::sleep_for(killAt);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        std::string error;
        std::optional<Values> disk = storeOnDisk(prefs, error);
        torn += !disk;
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
        bool flushing = false;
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
            } else if (e["type"] == "pref_flush_start") {
                flushing = true;
            } else if (e["type"] == "pref_flush") {
                flushing = false;
                lastFlush = memory;
                writtenSinceFlush.clear();
                ++flushesSeen;
            }
        }
        cutInsideAFlush += flushing;
        bool lostHere = false;
        for (const auto& [key, value] : lastFlush) {
            ASSERT_TRUE(disk->contains(key)) << key << " was flushed and is gone";
            int64_t now = disk->at(key);
            bool kept = now == value || writtenSinceFlush[key].contains(now);
            lostHere = lostHere || !kept;
            EXPECT_TRUE(kept) << key << " is " << now << " on disk; the last flush held " << value;
        }
        for (const auto& [key, e] : lastEarned) {
            if (e.frame >= lastFrame) continue;  // the kill came in the frame it was earned
            bool kept = (*disk)[key] == e.value || e.later.contains((*disk)[key]);
            lostHere = lostHere || !kept;
            EXPECT_TRUE(kept) << key << " = " << e.value << " was earned at frame " << e.frame
                              << " and the run went on to frame " << lastFrame << ", but the disk holds "
                              << (*disk)[key];
        }
        lost += lostHere;
        bool backHere = false;
        for (const std::string& key : earned) {
            if (!before.contains(key)) continue;
            backHere = backHere || (*disk)[key] < before[key];
            EXPECT_GE((*disk)[key], before[key]) << key << " went back";
        }
        wentBack += backHere;
        before = *disk;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf(
        "durability: %d trials in %.1f s, %d aimed at a flush, %d cut inside a flush; lost %d, went back %d, "
        "torn %d\n",
        trials, seconds, aimed, cutInsideAFlush, lost, wentBack, torn);
    EXPECT_GT(flushesSeen, trials) << "the runs flushed";
    EXPECT_GT(aimed, 0) << "some kills were aimed at a flush";
    EXPECT_GT(before["Points"], 0) << "the runs earned";
    fs::remove_all(dir);
}
