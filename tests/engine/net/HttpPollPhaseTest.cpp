/*
 * Checks that a coroutine awaiting an HTTP request goes on in the very frame whose poll finishes
 * that request. The fake service queues what start() hands it, and its poll() answers the whole
 * queue with status 200 and "ok" once the engine reaches the chosen frame.
 */
#include "engine/core/Engine.h"
#include "engine/net/HttpService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace eng;

namespace {
// A service whose transfers finish in the poll of a chosen frame, as a real one's would.
class FinishingService final : public HttpService {
public:
    explicit FinishingService(Engine& e) : engine_(e) {}
    void poll() override {
        ++polls;
        if (engine_.time().frameCount != finishInFrame) return;
        for (auto& r : pending_) finish(*r, 200, {'o', 'k'}, "");
        pending_.clear();
    }
    std::size_t pendingCount() const override { return pending_.size(); }
    long finishInFrame = -1;
    int polls = 0;

protected:
    void start(const std::shared_ptr<HttpRequest>& request) override { pending_.push_back(request); }

private:
    Engine& engine_;
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

struct Fetcher : Behaviour {
    long resumedInFrame = -1;
    std::string body;
    Routine fetch() {
        auto request = Http::get().get("http://example.test/a");
        co_await request;
        resumedInFrame = engine().time().frameCount;
        body = request->text();
    }
};
}  // namespace

TEST(HttpPollPhase, ARoutineWaitingOnARequestResumesInTheFrameWhosePollFinishesIt) {
    Engine e;
    FinishingService http(e);
    Http::set(&http);
    Http::pollEveryFrame(e);
    auto* f = e.createObject("f")->addComponent<Fetcher>();
    e.step(1.0 / 60);
    f->startRoutine(f->fetch());
    // Three frames ahead of now, so the routine has to stay suspended through two polls, and three
    // of the six steps below still follow its answer.
    http.finishInFrame = e.time().frameCount + 3;
    for (int i = 0; i < 6; ++i) e.step(1.0 / 60);
    EXPECT_EQ(http.polls, 7);  // once a frame
    EXPECT_EQ(f->resumedInFrame, http.finishInFrame);
    EXPECT_EQ(f->body, "ok");
    // The service is a local here, so the global pointer is dropped before it dangles.
    Http::set(nullptr);
}
