#include "engine/net/FakeHttpService.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
class FakeHttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        trace.captureInMemory(true);
        http.setTrace(&trace);
    }

    // Declared first because the two members below use it and must be destroyed before it.
    Trace trace;
    Log::ToTrace logToTrace{trace};
    FakeHttpService http;
};
}  // namespace

TEST_F(FakeHttpServiceTest, RecordsEveryRequestedUrlInOrderAndTracesIt) {
    http.get("http://a/1");
    http.get("http://b/2");
    http.get("http://a/1");
    // Repeats are kept: asking for the same URL twice gives two entries and two pending requests.
    EXPECT_EQ(http.requestedUrls(), (std::vector<std::string>{"http://a/1", "http://b/2", "http://a/1"}));
    EXPECT_EQ(http.pendingCount(), 3u);
    auto events = trace.capturedOfType("http_request");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]["url"], "http://b/2");
}

TEST_F(FakeHttpServiceTest, ARequestStaysPendingUntilTheTestCompletesIt) {
    auto request = http.get("http://a/descriptor.json");
    http.poll();
    EXPECT_FALSE(request->done());
    // Completes the request at once, with no poll() needed, and with status 200 when none is
    // given.
    EXPECT_TRUE(http.respond("http://a/descriptor.json", R"({"apps":[]})"));
    EXPECT_TRUE(request->done());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), R"({"apps":[]})");
    EXPECT_EQ(http.pendingCount(), 0u);
}

TEST_F(FakeHttpServiceTest, CompletesTheOldestPendingRequestForTheUrl) {
    auto first = http.get("http://a/x");
    auto second = http.get("http://a/x");
    EXPECT_TRUE(http.respond("http://a/x", "one"));
    EXPECT_TRUE(first->done());
    EXPECT_FALSE(second->done());
    // False tells the test that no pending request had this URL.
    EXPECT_FALSE(http.respond("http://a/other", "nobody asked"));
}

TEST_F(FakeHttpServiceTest, BytesErrorsAndStatusesLookLikeTheRealClient) {
    auto icon = http.get("http://a/icon.png");
    auto missing = http.get("http://a/missing");
    auto offline = http.get("http://a/offline");
    http.respondBytes("http://a/icon.png", {0x89, 'P', 'N', 'G', 0x00});
    http.respond("http://a/missing", "gone", 404);
    // No answer came at all, so the status stays 0, unlike the 404, which has both a status and an
    // error.
    http.fail("http://a/offline", "Could not resolve host: a");
    EXPECT_EQ(icon->bytes(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x00}));
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(offline->error(), "Could not resolve host: a");
    EXPECT_EQ(offline->status(), 0);
}

TEST_F(FakeHttpServiceTest, KeepsADroppedRequestUntilItIsCompleted) {
    // The returned pointer is dropped here, so only the service can be keeping the request alive.
    std::weak_ptr<HttpRequest> watched = http.get("http://a/hit");
    EXPECT_FALSE(watched.expired());
    http.respond("http://a/hit", "");
    EXPECT_TRUE(watched.expired());
}
