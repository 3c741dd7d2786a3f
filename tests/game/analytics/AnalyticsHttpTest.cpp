/*
 * Sends analytics hits through the engine's real HTTP client to a collector on this machine and
 * checks what arrives. The fixture swaps that client into the test services, starts a scene
 * holding the logger, and drives frames that poll the client before stepping the engine. A test
 * logs screens or events, runs frames until the requests have ended, then compares the collector's
 * hits with the traced requests. The cases cover exact escaping, an endpoint that fails, and many
 * hits at once across a scene load.
 */
#include "AnalyticsTestSupport.h"
#include "LocalCollector.h"

#include "engine/net/HttpClient.h"
#include "game/analytics/GoogleAnalytics.h"
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace analytics_test {
namespace {

using namespace std::chrono_literals;

// Real hits: the engine's HTTP client against a collector on 127.0.0.1, frames driven as the front
// end drives them (poll, then step). Waiting for the socket is a bounded loop of frames.
class AnalyticsOverHttp : public AnalyticsTest {
protected:
    void SetUp() override {
        // The base comes first: the services built below take its trace, settings, store, device
        // and URL double.
        AnalyticsTest::SetUp();
        ASSERT_TRUE(collector.ready());
        client.setTimeout(3s);
        real.emplace(eng::Services::Parts{trace(), settings(), store(), device(), client, doubles->urls});
    }
    // Takes things down in reverse order of use: the engine runs on `real`, and `real` refers to
    // what the base fixture set up.
    void TearDown() override {
        engine.reset();
        real.reset();
        AnalyticsTest::TearDown();
    }

    // The endpoint must be in the settings before the scene loads, as the logger is created with
    // that scene. The parameter `engine` hides the fixture's member of the same name.
    void startLogger(eng::Engine& engine, const std::string& endpoint) {
        useSettings(R"({"analyticsEndpoint": ")" + endpoint + R"(", "AddIds": {"propertyID": "UA-123456789-01"}})");
        addScenes(engine, [](eng::Engine& e) { e.createObject("GoogleAnalytics")->addComponent<GoogleAnalytics>(); });
        engine.loadFirstScene();
        frame(engine);
    }

    void frame(eng::Engine& engine) {
        client.poll();
        engine.step(1.0 / 60);
    }

    // False when `done` still does not hold after the bound (about five seconds).
    bool framesUntil(eng::Engine& engine, const std::function<bool()>& done) {
        // 2500 rounds with a 2 ms sleep make at least five seconds. A frame runs before each
        // check, so a request that has already ended still needs one poll to be noticed.
        for (int i = 0; i < 2500; ++i) {
            frame(engine);
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Counts since the last clearCaptured, not for one engine or one case.
    size_t requestsTraced() { return trace().capturedOfType("http_request").size(); }

    LocalCollector collector;
    eng::HttpClient client;
    std::optional<eng::Services> real;  // the test doubles with the real client
};

TEST_F(AnalyticsOverHttp, ScreenViewsAndEventsArriveByteForByte) {
    eng::Engine& engine = newEngine(*real);
    startLogger(engine, collector.endpoint());
    const std::string common = "&sr=1080x1920&an=1&a=448166238&tid=UA-123456789-01&aid=1&cid=" + std::string(deviceId) +
                               "&_u=.sB&av=" + std::string(eng::Device::applicationVersion) + "&_v=ma1b3";
    // The order of the parameters is part of the check, since the whole target is compared as one
    // string.
    const std::string screen = "/collect?v=1&ul=en-us&t=appview" + common;
    const std::string event = "/collect?v=1&ul=en-us&t=event" + common;
    struct Case {
        std::string category;  // empty: a screen view of `text`
        std::string text;
        std::string target;
    };
    // Escaping works on UTF-8 bytes with lower-case hex and turns a space into "+". So "é" (c3 a9)
    // becomes "%c3%a9", and a literal "+" becomes "%2b" to stay apart from a space. Text that
    // already looks escaped is escaped again: "%20" becomes "%2520". The characters ()*-._~ pass
    // unchanged.
    const Case cases[] = {
        {"", "Main Menu", screen + "&cd=Main+Menu&qt=2500&z=185"},
        {"", "", screen + "&cd=&qt=2500&z=185"},
        {"", "Level 3 Start & win=yes/no", screen + "&cd=Level+3+Start+%26+win%3dyes%2fno&qt=2500&z=185"},
        {"", "Caf\xc3\xa9 \xe2\x82\xac", screen + "&cd=Caf%c3%a9+%e2%82%ac&qt=2500&z=185"},
        {"", "!\"#$%&'+,/:;<=>?@[]\\^`{}|()*-._~",
         screen +
             "&cd=%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5d%5c%5e%60%7b%7d%7c()*-._~&qt=2500&z=185"},
        {"", "a+b%20c\t", screen + "&cd=a%2bb%2520c%09&qt=2500&z=185"},
        {"Level", "Extra Time", event + "&ec=Level&ea=Extra+Time&qt=2500&z=185"},
        {"Shop & Go", "", event + "&ec=Shop+%26+Go&ea=&qt=2500&z=185"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The collector keeps the hits of earlier cases, so arrival is judged by growth from this
        // count.
        const size_t before = collector.hitCount();
        if (c.category.empty())
            GoogleAnalytics::instance.LogScreen(c.text);
        else
            GoogleAnalytics::instance.LogEvent(c.category, c.text);
        // Exactly one is pending because the previous case waited for its own request to end.
        ASSERT_EQ(client.pendingCount(), 1u) << "the call returns before the request completes";
        EXPECT_EQ(trace().capturedOfType("http_request").back()["url"], collector.endpoint() + c.target);
        // Waits for both sides: the collector can have the hit before the client has seen the
        // answer, and a request left pending would break the next case's count.
        ASSERT_TRUE(framesUntil(engine, [&] { return collector.hitCount() > before && client.pendingCount() == 0; }))
            << "the hit never reached the collector";

        // One request is in flight at a time, so the last hit belongs to this case.
        const LocalCollector::Hit hit = collector.hits().back();
        EXPECT_EQ(hit.target, c.target);
        // What the escaping must give back: the collector decodes each value to the caller's text.
        auto value = [&](const std::string& key) {
            // The marker keeps a missing parameter apart from an empty one: the screen with empty
            // text must still send "cd=", while a screen view has no "ea" at all.
            auto found = hit.params.find(key);
            return found == hit.params.end() ? std::string("<absent>") : found->second;
        };
        if (c.category.empty()) {
            EXPECT_EQ(value("cd"), c.text);
            EXPECT_EQ(value("ea"), "<absent>");
        } else {
            EXPECT_EQ(value("ec"), c.category);
            EXPECT_EQ(value("ea"), c.text);
        }
        EXPECT_EQ(value("cid"), deviceId);
    }
    // The trace is not cleared between cases, so eight cases must give eight requests, with none
    // sent twice.
    EXPECT_EQ(requestsTraced(), std::size(cases));
    EXPECT_TRUE(logLines("error").empty());
}

TEST_F(AnalyticsOverHttp, ACollectorThatIsDownOrNeverAnswersLosesTheHitAndTheGameGoesOn) {
    LocalCollector silent(/*silent=*/true);
    ASSERT_TRUE(silent.ready());
    // Shorter than the fixture's three seconds, so the silent endpoint gives up well inside the
    // bound of framesUntil.
    client.setTimeout(300ms);
    struct Case {
        const char* name;
        std::string endpoint;
    };
    const Case cases[] = {
        {"down", "http://127.0.0.1:" + std::to_string(closedPort())},
        {"never answers", silent.endpoint()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one trace, so it is emptied for the counts of 1 and 2 below to hold in
        // each.
        trace().clearCaptured();
        eng::Engine& engine = newEngine(*real);
        startLogger(engine, c.endpoint);
        GoogleAnalytics::instance.LogScreen("Main Menu");
        ASSERT_EQ(client.pendingCount(), 1u);
        // Only the end of the request is awaited, as neither endpoint ever answers.
        ASSERT_TRUE(framesUntil(engine, [&] { return client.pendingCount() == 0; }))
            << "the time-out never ended the request";

        // Nothing is retried, logged or kept, and the next hit goes out like the first.
        for (int i = 0; i < 30; ++i) frame(engine);
        EXPECT_EQ(requestsTraced(), 1u);
        EXPECT_TRUE(logLines("error").empty());
        EXPECT_TRUE(logLines("warning").empty());
        GoogleAnalytics::instance.LogScreen("Mode Selection");
        EXPECT_EQ(client.pendingCount(), 1u);
        EXPECT_EQ(requestsTraced(), 2u);
        ASSERT_TRUE(framesUntil(engine, [&] { return client.pendingCount() == 0; }));
    }
    // The two screens of the "never answers" case. The silent collector records a hit though it
    // sends no reply, and the closed port records nothing.
    EXPECT_EQ(silent.hitCount(), 2u);
    EXPECT_EQ(collector.hitCount(), 0u);
}

TEST_F(AnalyticsOverHttp, ManyHitsInOneFrameEachArriveOnceAlsoAcrossASceneLoad) {
    eng::Engine& engine = newEngine(*real);
    startLogger(engine, collector.endpoint());
    std::vector<std::string> titles;
    for (int i = 0; i < 100; ++i) titles.push_back("Level " + std::to_string(i) + " Start");
    // No frame runs inside this loop, so all 100 requests are pending together when the counts are
    // taken.
    for (const std::string& title : titles) GoogleAnalytics::instance.LogScreen(title);
    EXPECT_EQ(client.pendingCount(), titles.size());
    EXPECT_EQ(requestsTraced(), titles.size());
    // Loads the scene while the hits are still under way; they must outlive the scene they were
    // logged in.
    engine.loadScene("Main Menu");

    // Uses >= so that a duplicate hit ends the wait instead of running into the bound; the
    // comparison of the lists then reports it.
    ASSERT_TRUE(
        framesUntil(engine, [&] { return collector.hitCount() >= titles.size() && client.pendingCount() == 0; }))
        << collector.hitCount() << " of " << titles.size() << " hits arrived";
    EXPECT_EQ(engine.activeScene(), "Main Menu");
    std::vector<std::string> arrived;
    for (const LocalCollector::Hit& hit : collector.hits())
        if (auto cd = hit.params.find("cd"); cd != hit.params.end()) arrived.push_back(cd->second);
    // Parallel requests may arrive in another order, so both lists are sorted the same way.
    // Equality then means each title came exactly once: a lost or doubled hit changes the length
    // or the contents.
    std::sort(arrived.begin(), arrived.end());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(arrived, titles);
}

}  // namespace
}  // namespace analytics_test
