#pragma once
#include "tests/support/ClosedPort.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analytics_test {

// A collection endpoint on 127.0.0.1 with an ephemeral port, serving "/collect" on its own threads.
// It records each request as received: the raw target and the query as the server decodes it.
class LocalCollector {
public:
    struct Hit {
        std::string target;  // path and query, byte for byte
        httplib::Params params;
    };

    // silent: reads each request and never answers (until the collector is destroyed).
    explicit LocalCollector(bool silent = false) : silent_(silent) {
        // One request per connection: a connection the client keeps open must not hold a worker.
        server_.set_keep_alive_max_count(1);
        server_.Get("/collect", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                hits_.push_back({request.target, request.params});
            }
            if (silent_) {
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!stopping_ && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            response.status = 200;
            response.set_content("GIF89a", "image/gif");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, and then the join would never return.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalCollector() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    LocalCollector(const LocalCollector&) = delete;
    LocalCollector& operator=(const LocalCollector&) = delete;

    bool ready() const { return port_ > 0 && server_.is_running(); }
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Hit> hits() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_;
    }
    size_t hitCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_.size();
    }

private:
    const bool silent_;
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Hit> hits_;
};

using testsupport::closedPort;

}  // namespace analytics_test
