// The main menu, its analytics hits and its more-apps download pointed at each misbehaving server
// of tests/support/FaultServer.h (and at a closed port), 600 headless frames each with the real
// HTTP client: the longest frame (the median of a few runs) beside the same against a server
// that answers well.
// What the client finally reported and when is printed after the table.
#include "content/GameScenes.h"
#include "content/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FaultServer.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::Fault;
constexpr int kFrames = 600;
constexpr auto kTimeout = 500ms;  // short, so the run also sees the client give up

// A 1x1 PNG for the more-apps icon.
const unsigned char kIcon[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                               0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                               0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
                               0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0d, 0x0a, 0x2d, 0xb4, 0x00,
                               0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The servers as they should be: hits answered at once, a descriptor of one app with its icon.
class GoodServer {
public:
    GoodServer() {
        server_.Get("/collect",
                    [](const httplib::Request&, httplib::Response& r) { r.set_content("GIF89a", "image/gif"); });
        server_.Get("/icon.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(std::begin(kIcon), std::end(kIcon)), "image/png");
        });
        server_.Get("/descriptor.json", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Sunny Farm Friends", "IconUrl": ")" +
                              origin() + R"(/icon.png", "Id": "com.quorvel.sunnyfarm"}]})",
                          "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~GoodServer() {
        server_.stop();
        thread_.join();
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct Run {
    double longestUs = 0, meanUs = 0;
    double p99Us = 0;      // the sixth longest of the 600: what a frame costs short of the odd lost core
    std::string outcome;   // the more-apps download's error line, or what it logged
    double gaveUpMs = -1;  // real time from the first frame to the last request's end
};

// The front end's loop on the main menu: the real client polled in the frame's HTTP phase.
Run runMainMenu(const std::string& origin) {
    eng::Log::setQuiet(true);
    // The trace keeps the log lines: the outcome is read from them after the run.
    testsupport::TestServices doubles;
    doubles.store.write(ProgressKeys::Show_Ads, 1);
    declareGameSettings(doubles.settings);
    doubles.settings.loadString(
        R"({"analyticsEndpoint": ")" + origin + R"(", "moreAppsConfigUrl": ")" + origin + R"(/descriptor.json"})",
        "bench settings");
    AddIds::load(doubles.settings);
    eng::HttpClient client;
    client.setTimeout(kTimeout);
    client.setConnectTimeout(kTimeout);
    eng::Services services{{doubles.trace, doubles.settings, doubles.store, doubles.device, client, doubles.urls}};
    Run run;
    {
        eng::Engine engine(services);
        eng::Http::pollEveryFrame(engine);
        registerGameScenes(engine);
        addAnalyticsObjects(engine);
        engine.loadScene("Main Menu");
        double total = 0;
        std::vector<double> times;
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            engine.step(1.0 / 60);
            double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            // The first frame builds the menu: that is the scene's cost, not the network's.
            if (i > 0) {
                run.longestUs = std::max(run.longestUs, took);
                total += took;
                times.push_back(took);
            }
            if (run.gaveUpMs < 0 && client.pendingCount() == 0 && i > 0)
                run.gaveUpMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            std::this_thread::sleep_for(1ms);  // the time between frames, when the sockets move
        }
        run.meanUs = total / (kFrames - 1);
        std::sort(times.rbegin(), times.rend());
        run.p99Us = times[kFrames / 100];
        for (const auto& e : doubles.trace.capturedOfType("log")) {
            std::string text = e["text"];
            if (text.find("WWW error") != std::string::npos ||
                text.find("Descriptor downloaded") != std::string::npos ||
                (run.outcome.empty() && text.find("MoreApps") != std::string::npos && e["level"] == "error"))
                run.outcome = text;
        }
    }
    return run;
}

// The machine is shared and one frame in 600 can lose its core: each server is run a few times
// and the run with the median longest frame stands for it.
constexpr int kRuns = 5;
template <class Make>
Run medianRun(Make runOnce) {
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) runs.push_back(runOnce());
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.longestUs < b.longestUs; });
    return runs[kRuns / 2];
}

const Run& normalRun() {
    static const Run run = medianRun([] {
        GoodServer good;
        return runMainMenu(good.origin());
    });
    return run;
}

std::map<std::string, Run>& results() {
    static std::map<std::string, Run> all;
    return all;
}

void report(benchmark::State& state, const std::string& name, const Run& run) {
    const Run& normal = normalRun();
    state.counters["longest_frame_us"] = run.longestUs;
    state.counters["normal_longest_us"] = normal.longestUs;
    state.counters["normal_mean_us"] = normal.meanUs;
    state.counters["over_normal_us"] = run.longestUs - normal.longestUs;
    state.counters["mean_frame_us"] = run.meanUs;
    state.counters["p99_frame_us"] = run.p99Us;
    state.counters["normal_p99_us"] = normal.p99Us;
    state.counters["gave_up_ms"] = run.gaveUpMs;
    results()[name] = run;
}

void MainMenuAgainstAGoodServer(benchmark::State& state) {
    for (auto _ : state) report(state, "Good", normalRun());
}
BENCHMARK(MainMenuAgainstAGoodServer)->Iterations(1)->Unit(benchmark::kMillisecond);

void MainMenuAgainstAClosedPort(benchmark::State& state) {
    normalRun();
    for (auto _ : state)
        report(state, "ClosedPort",
               medianRun([] { return runMainMenu("http://127.0.0.1:" + std::to_string(testsupport::closedPort())); }));
}
BENCHMARK(MainMenuAgainstAClosedPort)->Iterations(1)->Unit(benchmark::kMillisecond);

void MainMenuAgainst(benchmark::State& state, Fault fault) {
    normalRun();
    for (auto _ : state)
        report(state, testsupport::faultName(fault), medianRun([fault] {
                   testsupport::FaultServer server(fault);
                   return runMainMenu(server.origin());
               }));
}
BENCHMARK_CAPTURE(MainMenuAgainst, Silent, Fault::Silent)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, Status500, Fault::Status500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, Status404, Fault::Status404)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, Status204, Fault::Status204)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, Garbage, Fault::Garbage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, EndlessBody, Fault::EndlessBody)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, OneByteASecond, Fault::OneByteASecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, RedirectToFile, Fault::RedirectToFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, RedirectLoop, Fault::RedirectLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MainMenuAgainst, TenMegabytes, Fault::TenMegabytes)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the more-apps download ended with, per server, once the table is out.
struct PrintOutcomes {
    PrintOutcomes() { results(); }  // built first, so it outlives this
    ~PrintOutcomes() {
        for (const auto& [name, run] : results())
            std::printf("%-15s gave up after %7.1f ms: %s\n", name.c_str(), run.gaveUpMs, run.outcome.c_str());
    }
} printOutcomes;

}  // namespace
