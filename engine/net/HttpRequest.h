#pragma once
#include "engine/core/AsyncOperation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class HttpService;

// One HTTP GET. The caller and the service that runs it share it; the service fills it in during a
// poll() and marks it done once, successfully or not. A routine can co_await it.
class HttpRequest : public AsyncOperation {
public:
    // Bodies are capped so a server that never stops sending cannot eat the memory of the game.
    static constexpr std::size_t defaultMaxBodyBytes = 4u << 20;

    explicit HttpRequest(std::string url, std::size_t maxBodyBytes = defaultMaxBodyBytes)
        : url_(std::move(url)), maxBodyBytes_(maxBodyBytes) {}

    bool isDone() const override { return done_; }
    bool done() const { return done_; }
    const std::string& url() const { return url_; }
    // Empty on success; "HTTP 404" for a response outside 2xx; the transport's message otherwise.
    const std::string& error() const { return error_; }
    long status() const { return status_; }  // 0 when no response arrived
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    const std::vector<uint8_t>& bytes() const { return body_; }
    // A longer body ends the request with an error and no body.
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }

private:
    friend class HttpService;  // services complete requests through HttpService::finish

    std::string url_;
    std::size_t maxBodyBytes_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<uint8_t> body_;
};

}  // namespace eng
