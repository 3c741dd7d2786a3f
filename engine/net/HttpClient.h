#pragma once
#include "engine/net/HttpService.h"

#include <chrono>
#include <memory>

namespace eng {

// The real HTTP client: libcurl's multi interface, driven by poll() once per frame and never
// waiting on a socket. Only http and https, also across redirects. Time-outs count real time from
// get(). A few requests per host run at once; the others wait in order inside the client, so a
// burst (a frame of analytics hits) costs the frame little and never floods a server. A poll takes
// in about 64 KiB over all transfers; the rest waits in the sockets for the next frame.
class HttpClient final : public HttpService {
public:
    HttpClient();
    ~HttpClient() override;  // requests still running finish with an error
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void poll() override;
    std::size_t pendingCount() const override;
    // curl transfer handles alive: one per request running, none for a request waiting its turn.
    std::size_t liveHandles() const;

    // Requests to one scheme://host:port that run at once; six, as browsers allow.
    static constexpr int maxConnectionsPerHost = 6;

    // Both apply to requests started afterwards.
    void setTimeout(std::chrono::milliseconds total) { timeout_ = total; }  // whole transfer
    void setConnectTimeout(std::chrono::milliseconds connect) { connectTimeout_ = connect; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }

protected:
    void start(const std::shared_ptr<HttpRequest>& request) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::chrono::milliseconds timeout_{10000};
    std::chrono::milliseconds connectTimeout_{5000};
};

}  // namespace eng
