/*
 * Test support for the page that lists other apps: it runs the page with a real HTTP client
 * against a web server inside the test process. A test sets the answers on the server, then calls
 * start(), which builds the engine and the scene and steps frames until the requests are done.
 * After that it reads rows, log lines, analytics screens and cached files. The server answers on
 * threads of its own, so its answers and hits are shared under a lock, while engine and page run
 * on the test's thread.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/net/FakeUrlOpener.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/platform/MemoryPrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/render/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics_Amazon.h"
#include "game/analytics/GoogleAnalytics_Android.h"
#include "game/moreapps/BundleIdList.h"
#include "game/moreapps/MoreAppsHandler.h"
#include "game/moreapps/MoreAppsSettings.h"
#include "tests/support/TestServices.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace moreapps_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A PNG of w x h pixels, as bytes.
inline std::string pngBytes(int w, int h, uint32_t rgba = 0xe07050ffu) {
    // The image takes a detour through a file because savePng() writes to a path. The process id
    // in the name keeps test programs running side by side off each other's file.
    fs::path tmp = fs::temp_directory_path() / ("fd-icon-" + std::to_string(::getpid()) + ".png");
    eng::render::savePng(tmp.string(), eng::render::Image(w, h, rgba));
    std::string bytes = eng::readFile(tmp).text;
    fs::remove(tmp);
    return bytes;
}

// A loopback web server whose answers a test sets per path: a body and a status.
class LoopbackServer {
public:
    // Left at its defaults, an answer is a success with an empty body of unspecified binary type.
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/octet-stream";
    };

    LoopbackServer() {
        // One handler takes every GET path. The hit is recorded before the lookup, so hits() also
        // counts requests that end in a 404 because no answer was set.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            hits_.push_back(req.path);
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.type.c_str());
        });
        // Binding comes before the thread starts, so the port is known and fixed by the time url()
        // or another thread reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks, hence the thread. The constructor then waits until the server is
        // running, so the first request of a test cannot come too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // Stopping makes the listening call return, which lets join() finish. Destroying a thread
        // that is still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Setting a path again replaces its answer, so a test can change what the page gets between
    // two requests.
    void answer(const std::string& path, Answer a) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(a);
    }
    // Counts by path without the query string, so calls that differ only in their parameters add
    // up.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return int(std::count(hits_.begin(), hits_.end(), path));
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    // Guards answers_ and hits_, which the request handler uses on the server's threads while a
    // test changes or reads them.
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> hits_;
};

// The page on a small menu scene: the real HTTP client against the loopback server, a device on
// a temporary data folder, a recording URL opener, the analytics logger that the page reports to.
class MoreAppsTest : public testing::Test {
public:
    // `extra` is the text of a JSON object whose members are added to the basic settings. Both
    // addresses point at the loopback server, and the fixed seed makes random choices repeatable.
    void useSettings(const std::string& extra) {
        std::string json = R"({"analyticsEndpoint": ")" + server.url("") + R"(", "moreAppsConfigUrl": ")" +
                           server.url("/apps.json") + R"(", "randomSeed": 7)";
        // Strips the outer braces: {"a": 1} is appended as , "a": 1 and the closing brace follows
        // in the next line. "{}" adds nothing, which avoids a stray comma.
        if (extra != "{}") json += ", " + extra.substr(1, extra.size() - 2);
        ASSERT_TRUE(doubles.settings.loadString(json + "}", "test settings"));
    }

protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        client.setTimeout(3s);
        // The settings are declared before useSettings() loads values for them at the end.
        declareAnalyticsSettings(doubles.settings);
        declareMoreAppsSettings(doubles.settings);
        std::string pattern = (fs::temp_directory_path() / "familyday-moreapps-XXXXXX").string();
        // mkdtemp() replaces the X characters inside the string itself, so `pattern` holds the
        // real folder name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // Device before services, because the services are given the device it holds.
        device.emplace(eng::DataFolder(folder), doubles.settings);
        services.emplace(eng::Services::Parts{doubles.trace, doubles.settings, doubles.store, *device, client, urls});
        useSettings("{}");
    }
    void TearDown() override {
        // Taken down in the reverse order of building, since each of these was built on the one
        // after it. The folder goes last, when nothing that uses it is left.
        graphics.reset();
        engine.reset();
        services.reset();
        device.reset();
        fs::remove_all(folder);
    }

    // Answers at the address that useSettings() configures. To be seen by the page's first request
    // it has to be set before start(); a status other than 200 plays a failing server.
    void descriptor(const std::string& body, int status = 200) {
        server.answer("/apps.json", {status, body, "application/json"});
    }

    // The arguments go into the JSON as they are, so a quote or backslash in them must already be
    // escaped.
    static std::string app(const std::string& title, const std::string& icon, const std::string& id) {
        return R"({"AppTitle": ")" + title + R"(", "IconUrl": ")" + icon + R"(", "Id": ")" + id + R"("})";
    }
    // Expects entries made by app(). Two entries a and b with version 2 give {"Version": 2,
    // "AppsList-Android": [a, b]}.
    std::string list(const std::vector<std::string>& apps, int version = 1) {
        std::string items;
        for (const auto& a : apps) items += (items.empty() ? "" : ", ") + a;
        return R"({"Version": )" + std::to_string(version) + R"(, "AppsList-Android": [)" + items + "]}";
    }

    // Builds the page's scene and runs frames until the page's work on the network is done.
    void start(bool logOn = true) {
        engine.emplace(*services);
        graphics.emplace(*engine);
        engine->scenes().add("Splash", 0, [](eng::Engine&) {});
        // logOn is captured by value, because the engine keeps this builder and may run it again
        // after start() has returned.
        engine->scenes().add("Main Menu", 1, [this, logOn](eng::Engine& e) {
            auto* logger = e.createObject("Analytics")->addComponent<GoogleAnalytics_Android>();
            logger->propertyID = "UA-111111111-11";
            eng::Object* page = e.createObject("MoreAppsList");
            auto* view = page->addComponent<eng::ListView>();
            page->addComponent<BundleIdList>();
            auto* handler = page->addComponent<MoreAppsHandler>();
            handler->list = view;
            handler->logOn = logOn;
        });
        engine->loadScene("Main Menu");
        settle();
    }

    // Frames until no request is in flight for a few frames in a row (bounded: about five seconds).
    void settle() {
        // One idle frame is not enough, as a reply handled in a frame can lead the page to send
        // another request. Any pending request sets the count back to 0, and five idle frames in a
        // row end the loop.
        int quiet = 0;
        for (int i = 0; i < 2500 && quiet < 5; ++i) {
            // Polling comes before the step, so finished replies are handed over ahead of the
            // frame that follows.
            client.poll();
            engine->step(1.0 / 60);
            quiet = client.pendingCount() == 0 ? quiet + 1 : 0;
            // Sleeping happens only while something is pending. The limit of 2500 rounds at 2 ms
            // each gives the five seconds; reaching it ends the wait without failing the test.
            if (quiet == 0) std::this_thread::sleep_for(2ms);
        }
    }

    MoreAppsHandler* page() const { return MoreAppsHandler::instance.get(); }
    // Titles in row order. Without a page or a list the result is empty, and rows for which the
    // view has no object are skipped.
    std::vector<std::string> rowTitles() const {
        std::vector<std::string> out;
        eng::ListView* view = page() ? page()->list.get() : nullptr;
        for (int i = 0; view && i < view->rowCount(); ++i)
            if (eng::Object* row = view->row(i))
                for (eng::Text* t : row->getComponentsInChildren<eng::Text>(true))
                    if (t->object().name() == "Title") out.push_back(t->text());
        return out;
    }
    std::vector<std::string> logLines(const std::string& level) const {
        std::vector<std::string> lines;
        for (const auto& e : doubles.trace.capturedOfType("log"))
            if (e["level"] == level) lines.push_back(e["text"]);
        return lines;
    }
    // The whole line must match; a part of it does not count.
    bool logged(const std::string& level, const std::string& text) const {
        for (const auto& line : logLines(level))
            if (line == text) return true;
        return false;
    }
    // Analytics screen views sent, by their escaped `cd` value.
    std::vector<std::string> screens() const {
        std::vector<std::string> out;
        for (const auto& e : doubles.trace.capturedOfType("http_request")) {
            std::string url = e["url"];
            if (url.find("/collect?") == std::string::npos) continue;
            size_t at = url.find("&cd=");
            // Skips the four characters of "&cd=" and reads up to the next '&', so
            // "&cd=Main%20Menu&an=x" gives "Main%20Menu". If the value stands last, the length is
            // past the end and substr() cuts it there.
            out.push_back(url.substr(at + 4, url.find('&', at + 4) - at - 4));
        }
        return out;
    }
    fs::path cacheFile() const { return folder / "Quorvel_MoreApps.json"; }
    fs::path iconFile(int i) const { return folder / ("MoreAppIcon_" + std::to_string(i) + ".png"); }
    static std::string contents(const fs::path& p) { return eng::readFile(p).text; }

    // The order of these members matters, as they are destroyed from the last to the first. The
    // services refer to the client, the URL opener and the doubles, which therefore stand above
    // them, and the server outlives the client that talks to it.
    LoopbackServer server;
    eng::HttpClient client;
    eng::FakeUrlOpener urls;
    fs::path folder;
    testsupport::TestServices doubles;  // the trace, the settings and the store
    // Optional, because these can be built only once SetUp() has made the folder, and TearDown()
    // must be able to end them before it deletes that folder.
    std::optional<eng::Device> device;
    std::optional<eng::Services> services;
    std::optional<eng::Engine> engine;
    std::optional<eng::RenderSystem> graphics;
};

}  // namespace moreapps_test
