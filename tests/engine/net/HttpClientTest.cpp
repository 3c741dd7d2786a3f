/*
 * Runs the real HttpClient against a small server on the local machine and checks results,
 * time-outs, connection limits and clean-up. A get() returns a request at once, and the tests then
 * call poll() until it is done, as a frame loop would. The server's routes answer, redirect or
 * hold a request open, and its counters show what reached it. Those counters are shared between
 * the server's threads and the test, so they are atomic.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/FakeHttpService.h"
#include "tests/support/ClosedPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace eng;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

namespace {

// The zero bytes would cut the body short if it were handled as a C string anywhere on the way.
const std::vector<uint8_t> kBinary = {0x89, 'P', 'N', 'G', 0x00, 0x0d, 0x0a, 0x1a, 0xff, 0x00, 0x80};

// A real server on 127.0.0.1, one thread, for the life of a test.
class LocalServer {
public:
    // The routes are added before the thread starts, and the port is bound here rather than on the
    // thread, so url() is right as soon as the constructor returns.
    LocalServer() {
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello family", "text/plain");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBinary.begin(), kBinary.end()), "application/octet-stream");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Counted until the handler itself ends. A client that has given up does not lower the
            // count, which lets a test tell its time-out from a late answer.
            ++hanging_;
            auto until = std::chrono::steady_clock::now() + 20s;
            while (!stopping_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
            --hanging_;
            res.set_content("too late", "text/plain");
        });
        server_.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content("counted", "text/plain");
        });
        server_.Get("/busy", [this](const httplib::Request&, httplib::Response& res) {
            int now = ++active_;
            // Raises the maximum without a lock. When another thread gets in first, the exchange
            // fails and reloads seen: with now at 3 and a 4 just stored, 3 > 4 is false and the
            // loop stops, keeping the 4.
            for (int seen = mostActive_; now > seen && !mostActive_.compare_exchange_weak(seen, now);) {
            }
            // Holds the request long enough for others to overlap with it and be counted together.
            std::this_thread::sleep_for(2ms);
            --active_;
            res.set_content("done", "text/plain");
        });
        server_.Get("/to-text", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        server_.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            // Reads port_ when the request arrives; it is still -1 when this route is added.
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port_) + "/file");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, and then the join would never return.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~LocalServer() {
        // Must come before the join, or a held /hang request would keep the server's threads busy
        // for up to 20 s.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int hits() const { return hits_; }
    int mostActive() const { return mostActive_; }  // requests of /busy served at the same time
    int hanging() const { return hanging_; }        // requests of /hang held unanswered right now
    bool ready() const { return port_ > 0 && server_.is_running(); }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hits_{0};
    std::atomic<int> active_{0};
    std::atomic<int> mostActive_{0};
    std::atomic<int> hanging_{0};
};

using testsupport::closedPort;

// Polls like the frame loop does, a millisecond apart; false when the bound runs out first.
bool pollUntil(HttpService& http, const std::function<bool()>& finished, int maxPolls = 8000) {
    // With a sleep of 1 ms after each failed try, the default bound is at least 8 s. Polling comes
    // before the check, so a result delivered by the last poll still counts.
    for (int i = 0; i < maxPolls; ++i) {
        http.poll();
        if (finished()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        trace.captureInMemory(true);
        client.setTrace(&trace);
        // A fatal failure in SetUp skips the test body, so no test runs against a server that
        // never started.
        ASSERT_TRUE(server.ready());
    }

    bool finishes(const std::shared_ptr<HttpRequest>& request) {
        return pollUntil(client, [&] { return request->done(); });
    }

    // The order matters at the end of a test: the client goes first and finishes its open requests
    // while the trace and the server still exist, and the server goes last.
    LocalServer server;
    Trace trace;
    Log::ToTrace logToTrace{trace};
    HttpClient client;
};

}  // namespace

TEST_F(HttpClientTest, ATextBodyArrivesWithStatus200AndNoError) {
    auto request = client.get(server.url("/text"));
    // Nothing has been polled yet, so the request must still be open however fast the server is.
    EXPECT_FALSE(request->done());
    ASSERT_TRUE(finishes(request));
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->text(), "hello family");
    // Kept in one string so that both iterators below belong to the same object, even if text()
    // returns a new one each time.
    const std::string text = request->text();
    EXPECT_EQ(request->bytes(), std::vector<uint8_t>(text.begin(), text.end()));
}

TEST_F(HttpClientTest, BinaryBytesArriveUnchanged) {
    auto request = client.get(server.url("/bytes"));
    ASSERT_TRUE(finishes(request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->bytes(), kBinary);
    // The size shows that text() also keeps what follows a zero byte.
    EXPECT_EQ(request->text().size(), kBinary.size());
}

TEST_F(HttpClientTest, A404IsAnErrorThatStillKeepsTheBody) {
    auto request = client.get(server.url("/missing"));
    ASSERT_TRUE(finishes(request));
    EXPECT_EQ(request->error(), "HTTP 404");
    EXPECT_EQ(request->status(), 404);
    EXPECT_EQ(request->text(), "no such page");
}

// The server would answer after 20 s; the client gives up on its own time-out, with curl's words for it.
TEST_F(HttpClientTest, AHungServerTimesOutWithAnError) {
    // Set before get(), so that the request starts with the short limit.
    client.setTimeout(300ms);
    auto request = client.get(server.url("/hang"));
    ASSERT_TRUE(finishes(request));
    EXPECT_THAT(request->error(), HasSubstr("Operation timed out"));
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->text(), "");
    EXPECT_EQ(server.hanging(), 1) << "the server had not answered yet";
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, TimeOutsDefaultToTenSecondsTotal) {
    EXPECT_EQ(client.timeout(), 10000ms);
    EXPECT_GT(client.connectTimeout(), 0ms);
    EXPECT_LE(client.connectTimeout(), client.timeout());
}

// A poll that waited for the answer would come back only once the request had timed out.
TEST_F(HttpClientTest, PollNeverWaitsOnAHungServer) {
    auto request = client.get(server.url("/hang"));
    // Waits until the handler is really holding the request; polls made before that would prove
    // nothing about a hung server.
    ASSERT_TRUE(pollUntil(client, [&] { return server.hanging() == 1; })) << "the request reached the server";
    for (int i = 0; i < 200; ++i) {
        client.poll();
        ASSERT_FALSE(request->done()) << "poll " << i;
        ASSERT_EQ(server.hanging(), 1) << "poll " << i;
    }
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(HttpClientTest, AFireAndForgetRequestStillCompletes) {
    std::weak_ptr<HttpRequest> watched;
    {
        auto request = client.get(server.url("/count"));
        watched = request;
    }
    EXPECT_FALSE(watched.expired()) << "the client keeps a dropped request alive";
    EXPECT_EQ(client.pendingCount(), 1u);
    // There is no request left to ask, so the count of pending ones tells when it has ended.
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
    EXPECT_EQ(server.hits(), 1);
    // Expired means that the client held the last reference and let go of it.
    EXPECT_TRUE(watched.expired()) << "and releases it once finished";
}

TEST_F(HttpClientTest, SeveralRequestsRunAtOnce) {
    auto a = client.get(server.url("/text"));
    auto b = client.get(server.url("/bytes"));
    auto c = client.get(server.url("/missing"));
    ASSERT_TRUE(pollUntil(client, [&] { return a->done() && b->done() && c->done(); }));
    EXPECT_EQ(a->text(), "hello family");
    EXPECT_EQ(b->bytes(), kBinary);
    EXPECT_EQ(c->error(), "HTTP 404");
}

// A socket per request would overflow the server's small accept queue; the dropped connects then
// wait a second for the kernel's retry and run out of their connect time.
TEST_F(HttpClientTest, ABurstOfRequestsToOneHostSharesAFewConnectionsAndAllSucceed) {
    // Below the second that a dropped connect would wait, so even one dropped connect shows up as
    // an error.
    client.setConnectTimeout(500ms);
    client.setTimeout(5s);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 100; ++i) requests.push_back(client.get(server.url("/busy")));
    EXPECT_EQ(client.pendingCount(), requests.size());
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
    for (const auto& request : requests) EXPECT_EQ(request->error(), "");
    // The upper bound shows the connections are limited, and the lower one below that they are not
    // used strictly one after another.
    EXPECT_LE(server.mostActive(), HttpClient::maxConnectionsPerHost);
    EXPECT_GE(server.mostActive(), 2) << "the requests still run side by side";
}

TEST_F(HttpClientTest, RequestsWaitingBehindAHungServerTimeOutToo) {
    client.setTimeout(300ms);
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // The first third takes the connections to the host and the rest wait. Time spent waiting
    // counts toward the limit, so the last one runs out without ever being sent, and its message
    // says so.
    for (int i = 0; i < 3 * HttpClient::maxConnectionsPerHost; ++i) requests.push_back(client.get(server.url("/hang")));
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
    for (const auto& request : requests) {
        EXPECT_TRUE(request->done());
        EXPECT_THAT(request->error(), HasSubstr("timed out"));
    }
    EXPECT_THAT(requests.back()->error(), HasSubstr("waiting for a connection"));
}

// A handle per request running, none for the ones waiting their turn, and every one given back
// however its request ended: answered, refused, timed out, or the scheme refused.
TEST_F(HttpClientTest, TransferHandlesAreHeldOnlyWhileRequestsRun) {
    client.setTimeout(300ms);
    EXPECT_EQ(client.liveHandles(), 0u);
    auto answered = client.get(server.url("/text"));
    // The handle is taken in get() itself, before any poll.
    EXPECT_EQ(client.liveHandles(), 1u);
    ASSERT_TRUE(finishes(answered));
    EXPECT_EQ(answered->text(), "hello family");
    EXPECT_EQ(client.liveHandles(), 0u);

    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < HttpClient::maxConnectionsPerHost + 2; ++i) requests.push_back(client.get(server.url("/hang")));
    requests.push_back(client.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    requests.push_back(client.get("ftp://127.0.0.1/file"));
    // The /hang requests hold as many handles as the limit allows. The closed port and the ftp
    // address count as other hosts, so each takes one more at once, which makes the limit plus 2.
    EXPECT_EQ(client.liveHandles(), size_t(HttpClient::maxConnectionsPerHost) + 2) << "two /hang wait their turn";
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
    for (const auto& request : requests) EXPECT_NE(request->error(), "");
    EXPECT_EQ(client.liveHandles(), 0u);
}

// The host ends at the first "/", "?" or "#" after the scheme, even when a slash comes later.
TEST_F(HttpClientTest, AQueryOrFragmentRightAfterThePortWaitsForTheSameHost) {
    client.setTimeout(300ms);
    // An empty path leaves the scheme, address and port with no slash at the end, so each ending
    // below follows the port directly.
    std::string host = server.url("");
    std::vector<std::shared_ptr<HttpRequest>> hung;
    for (int i = 0; i < HttpClient::maxConnectionsPerHost; ++i) hung.push_back(client.get(server.url("/hang")));
    std::vector<std::shared_ptr<HttpRequest>> queued;
    // Cutting at the first slash instead would turn the first one into a host ending in "?page=",
    // with free connections of its own, and it would not wait behind the hung requests.
    for (const char* rest : {"?page=/text", "#part/text", "/text?x=#y"}) queued.push_back(client.get(host + rest));
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
    for (const auto& request : queued)
        EXPECT_EQ(request->error(), "timed out waiting for a connection to " + host) << request->url();
}

TEST_F(HttpClientTest, AHostWithRequestsWaitingDoesNotHoldUpAnother) {
    std::vector<std::shared_ptr<HttpRequest>> hung;
    // Twice the limit, so half of them hold the connections and the other half wait.
    for (int i = 0; i < 2 * HttpClient::maxConnectionsPerHost; ++i) hung.push_back(client.get(server.url("/hang")));
    // The same server under another name is another host to the client.
    std::string other = server.url("/text").replace(0, std::string("http://127.0.0.1").size(), "http://localhost");
    auto request = client.get(other);
    ASSERT_TRUE(finishes(request));
    EXPECT_EQ(request->error(), "");
    // None has ended, so the other request got through while the first host was still full.
    for (const auto& waiting : hung) EXPECT_FALSE(waiting->done());
}

TEST_F(HttpClientTest, EveryRequestEmitsTheHttpRequestTraceEvent) {
    auto url = server.url("/text");
    auto request = client.get(url);
    // Read with no poll in between: the event comes from get(), not from the answer.
    auto events = trace.capturedOfType("http_request");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["url"], url);
}

TEST_F(HttpClientTest, ARefusedConnectionGivesCurlsMessage) {
    auto request = client.get("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    ASSERT_TRUE(finishes(request));
    // Leaves out the first letter so that "Connect" and "connect" both match.
    EXPECT_THAT(request->error(), HasSubstr("onnect"));
    EXPECT_EQ(request->status(), 0);
}

TEST_F(HttpClientTest, ARedirectWithinHttpIsFollowed) {
    auto request = client.get(server.url("/to-text"));
    ASSERT_TRUE(finishes(request));
    EXPECT_EQ(request->error(), "");
    // The body comes from the page the redirect points to.
    EXPECT_EQ(request->text(), "hello family");
}

TEST_F(HttpClientTest, ARedirectToAnotherSchemeIsAnError) {
    // The first step is plain http and succeeds; it is the redirect's target that has to be
    // refused.
    auto request = client.get(server.url("/to-ftp"));
    ASSERT_TRUE(finishes(request));
    EXPECT_NE(request->error(), "");
}

TEST_F(HttpClientTest, SchemesOtherThanHttpAndHttpsAreErrors) {
    // A refused address is reported through the request like other failures, so callers need no
    // separate path for it.
    for (std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "", "not a url"}) {
        auto request = client.get(url);
        ASSERT_TRUE(finishes(request)) << url;
        EXPECT_NE(request->error(), "") << url;
        EXPECT_TRUE(request->bytes().empty()) << url;
    }
}

TEST_F(HttpClientTest, DestroyingTheClientFinishesItsRequestsWithAnError) {
    std::vector<std::shared_ptr<HttpRequest>> requests;
    {
        // A client of its own, because the fixture's would outlive the checks below.
        HttpClient shortLived;
        // Running ones and ones still waiting for a connection.
        for (int i = 0; i < HttpClient::maxConnectionsPerHost + 2; ++i)
            requests.push_back(shortLived.get(server.url("/hang")));
        shortLived.poll();
    }
    // The vector still holds the requests after their client is gone. A caller waiting on done()
    // would wait forever if the destructor left them open.
    for (const auto& request : requests) {
        EXPECT_TRUE(request->done());
        EXPECT_NE(request->error(), "");
    }
}
