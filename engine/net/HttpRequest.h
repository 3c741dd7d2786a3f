#pragma once
#include "engine/core/AsyncOperation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class HttpService;

// One HTTP GET. The caller and the service that runs it share it; the service fills it in during a
// poll() and marks it done once, successfully or not. A routine can co_await it.
class HttpRequest : public AsyncOperation {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    bool isDone() const override { return done_; }
    bool done() const { return done_; }
    const std::string& url() const { return url_; }
    // Empty on success; "HTTP 404" for a response outside 2xx; the transport's message otherwise.
    const std::string& error() const { return error_; }
    long status() const { return status_; }  // 0 when no response arrived
    std::string text() const { return std::string(body_.begin(), body_.end()); }
    const std::vector<uint8_t>& bytes() const { return body_; }

private:
    friend class HttpService;  // services complete requests through HttpService::finish

    std::string url_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<uint8_t> body_;
};

}  // namespace eng
