#include "app/App.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// An hour of game time at the fixed 1/60 s frame.
constexpr long hourOfFrames = 216000;

// The whole game (`--autoplay all`) played N times in this process on one data folder, then the
// main menu idling for an hour of game time. The counters are what the run held after pass 1,
// after pass N and after the idle: resident memory, descriptors and the live engine objects.
void SoakWholeGameThenAnHourOnTheMainMenu(benchmark::State& state) {
    const int passes = int(state.range(0));
    std::string pattern = (fs::temp_directory_path() / "familyday-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path dir = pattern;
    std::ofstream(dir / "settings.json") << R"({"analyticsEndpoint": "http://127.0.0.1:9", "moreAppsConfigUrl": ""})";
    CommandLine options;
    options.headless = true;
    options.autoplay = AutoplayRequest{std::nullopt, 0};
    options.autoplayPasses = passes;
    options.idleFrames = hourOfFrames;
    options.dataDir = (dir / "data").string();
    options.settingsFile = (dir / "settings.json").string();
    options.traceFile = (dir / "t.jsonl").string();
    int exitCode = 0;
    eng::Log::setQuiet(true);
    for (auto _ : state) exitCode = runApp(options);
    eng::Log::setQuiet(false);

    std::vector<nlohmann::json> figures;
    std::ifstream in(dir / "t.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e["type"] == "soak") figures.push_back(e);
    }
    fs::remove_all(dir);
    if (exitCode != 0 || figures.size() != size_t(passes) + 1) {
        state.SkipWithError("the autopilot did not complete every pass");
        return;
    }
    const nlohmann::json &first = figures.front(), &last = figures[size_t(passes) - 1], &idle = figures.back();
    state.counters["rss_pass1_KiB"] = first["rss_kib"].get<double>();
    state.counters["rss_passN_KiB"] = last["rss_kib"].get<double>();
    state.counters["rss_idle_KiB"] = idle["rss_kib"].get<double>();
    for (const char* count :
         {"fds", "objects", "meshes", "textures", "materials", "bodies", "sounds", "http_handles"}) {
        state.counters[std::string(count) + "_pass1"] = first[count].get<double>();
        state.counters[std::string(count) + "_idle"] = idle[count].get<double>();
    }
}
BENCHMARK(SoakWholeGameThenAnHourOnTheMainMenu)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
