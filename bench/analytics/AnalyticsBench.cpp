#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics.h"
#include "game/core/AddIds.h"
#include "tests/support/TestServices.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
constexpr int hitsPerFrame = 1000;

// A collector that takes connections into a deep accept queue and never reads them: every hit
// stays in flight for as long as the client's time-out allows.
class SilentCollector {
public:
    SilentCollector() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, 4096);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentCollector() { close(fd_); }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A collector that answers every hit at once, on its own threads.
class AnsweringCollector {
public:
    AnsweringCollector() {
        server_.Get("/collect", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("GIF89a", "image/gif");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~AnsweringCollector() {
        server_.stop();
        thread_.join();
    }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The game as the front end runs it: the real HTTP client polled before each frame, the main
// logger started in the first scene.
class Game {
public:
    explicit Game(const std::string& endpoint, std::chrono::milliseconds timeout = 60s) {
        eng::Log::setQuiet(true);
        declareAnalyticsSettings(doubles.settings);
        doubles.settings.loadString(R"({"analyticsEndpoint": ")" + endpoint + R"("})", "bench settings");
        AddIds::load(doubles.settings);
        client.setTimeout(timeout);
        engine.emplace(services);
        engine->scenes().add("Splash", 0, [](eng::Engine& e) { addAnalyticsObjects(e); });
        engine->loadFirstScene();
        frame();
    }
    ~Game() { engine.reset(); }

    void frame() {
        client.poll();
        engine->step(1.0 / 60);
    }

    static void logHits() {
        for (int i = 0; i < hitsPerFrame; ++i)
            GoogleAnalytics::instance.LogScreen("Level " + std::to_string(i % 10) + " Start");
    }

    testsupport::TestServices doubles{testsupport::traceOff};
    eng::HttpClient client;
    eng::Services services{{doubles.trace, doubles.settings, doubles.store, doubles.device, client, doubles.urls}};
    std::optional<eng::Engine> engine;
};

double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The frame in which the game starts 1,000 hits: the calls, then the frame that polls them.
void ThousandHitsStartedInOneFrame(benchmark::State& state) {
    SilentCollector collector;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(collector.endpoint());
        state.ResumeTiming();
        Game::logHits();
        game->frame();
        state.PauseTiming();
        if (game->client.pendingCount() != hitsPerFrame) state.SkipWithError("the hits did not all start");
        game.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * hitsPerFrame);
}
BENCHMARK(ThousandHitsStartedInOneFrame)->Unit(benchmark::kMillisecond);

// One frame while 1,000 hits wait on a collector that never answers.
void FrameWhileThousandHitsInFlight(benchmark::State& state) {
    SilentCollector collector;
    Game game(collector.endpoint());
    Game::logHits();
    for (int i = 0; i < 10; ++i) game.frame();
    for (auto _ : state) game.frame();
    if (game.client.pendingCount() != hitsPerFrame) state.SkipWithError("hits finished while timed");
    state.counters["in_flight"] = double(game.client.pendingCount());
}
BENCHMARK(FrameWhileThousandHitsInFlight)->Unit(benchmark::kMicrosecond);

// The frames from the start of 1,000 hits to the last answer of a collector that answers each at
// once: the mean and the slowest frame (the real time between frames, when the sockets work, is
// not counted).
void FramesWhileThousandHitsAreAnswered(benchmark::State& state) {
    AnsweringCollector collector;
    double slowest = 0;
    double total = 0;
    long frames = 0;
    for (auto _ : state) {
        Game game(collector.endpoint(), 30s);
        Game::logHits();
        double spent = 0;
        while (game.client.pendingCount() > 0) {
            auto start = std::chrono::steady_clock::now();
            game.frame();
            double took = microsecondsSince(start);
            spent += took;
            slowest = std::max(slowest, took);
            ++frames;
            std::this_thread::sleep_for(1ms);
        }
        total += spent;
        state.SetIterationTime(spent / 1e6);
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["mean_frame_us"] = frames ? total / double(frames) : 0;
    state.counters["slowest_frame_us"] = slowest;
}
BENCHMARK(FramesWhileThousandHitsAreAnswered)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
