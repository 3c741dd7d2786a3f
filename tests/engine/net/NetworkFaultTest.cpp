// Every network fault the game can meet, against the real client on loopback: the request ends
// within a bound of its short time limit with an error the caller sees, never leaves http(s),
// never holds more than its body cap, and the client is left with nothing pending.
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/FaultServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <thread>

using namespace eng;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testsupport::Fault;
using testsupport::FaultServer;

namespace {

constexpr auto kLimit = 300ms;

struct FaultCase {
    const char* name;
    std::optional<Fault> fault;  // none: a closed port
    long status;                 // what the client reports; 0 when no response arrived
    const char* error;           // a part of the error the caller sees; "" for success
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

const FaultCase kCases[] = {
    {"ClosedPort", std::nullopt, 0, "onnect"},
    {"Silent", Fault::Silent, 0, "timed out"},
    {"Status500", Fault::Status500, 500, "HTTP 500"},
    {"Status404", Fault::Status404, 404, "HTTP 404"},
    // Success without a body: the callers' readers see an empty text and reject it themselves.
    {"Status204", Fault::Status204, 204, ""},
    {"Garbage", Fault::Garbage, 0, "HTTP/0.9"},
    {"EndlessBody", Fault::EndlessBody, 200, "larger than"},
    {"OneByteASecond", Fault::OneByteASecond, 0, "timed out"},
    {"RedirectToFile", Fault::RedirectToFile, 302, "rotocol"},
    {"RedirectLoop", Fault::RedirectLoop, 302, "redirects"},
    {"TenMegabytes", Fault::TenMegabytes, 200, "larger than"},
};

class NetworkFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        if (GetParam().fault) {
            server.emplace(*GetParam().fault);
            ASSERT_TRUE(server->ready());
        }
        client.setTimeout(kLimit);
        client.setConnectTimeout(kLimit);
    }
    std::string url() const {
        return server ? server->url("/descriptor.json")
                      : "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/descriptor.json";
    }

    std::optional<FaultServer> server;
    HttpClient client;
};

}  // namespace

TEST_P(NetworkFault, EndsInTimeWithAnErrorTheCallerSeesAndWithinItsBodyCap) {
    const FaultCase& c = GetParam();
    auto request = client.get(url());
    EXPECT_FALSE(request->done()) << "get() returns before any network work";
    // Polled like frames, a millisecond apart, for at most ten times the limit.
    for (int i = 0; i < 3000 && !request->done(); ++i) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(request->done()) << "still running long after its time limit";
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(request->status(), c.status) << request->error();
    if (*c.error)
        EXPECT_THAT(request->error(), HasSubstr(c.error));
    else
        EXPECT_EQ(request->error(), "");
    EXPECT_LE(request->bytes().size(), request->maxBodyBytes());
    if (request->error().find("larger than") != std::string::npos) {
        EXPECT_TRUE(request->bytes().empty()) << "a body over the cap is kept in part";
    }
    EXPECT_EQ(request->text().find("root:"), std::string::npos) << "a file was read";
}

INSTANTIATE_TEST_SUITE_P(Servers, NetworkFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A poll takes in only so much, the rest waiting in the socket for the next one: a body much larger
// than one poll's share still arrives whole, in order, across many polls.
TEST(NetworkBodies, ABodyOfManyPollsWorthArrivesWholeAndInOrder) {
    Log::setQuiet(true);
    std::string body(3u << 20, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 7 + i / 4096);
    httplib::Server server;
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
    {
        HttpClient client;
        auto request = client.get("http://127.0.0.1:" + std::to_string(port) + "/big");
        int polls = 0;
        for (; polls < 5000 && !request->done(); ++polls) {
            client.poll();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(request->done());
        EXPECT_EQ(request->error(), "");
        EXPECT_EQ(request->text().size(), body.size());
        EXPECT_TRUE(request->text() == body) << "the body arrived changed";
        EXPECT_GT(polls, 8) << "the whole body went through in a few polls";
    }
    server.stop();
    thread.join();
}
