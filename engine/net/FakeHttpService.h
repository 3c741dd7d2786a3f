#pragma once
#include "engine/net/HttpService.h"

#include <string_view>

namespace eng {

// Test double: records every requested URL and keeps the requests pending until the test
// completes them. Completion is immediate (poll() does nothing), like a real poll finishing them.
class FakeHttpService final : public HttpService {
public:
    void poll() override {}
    std::size_t pendingCount() const override { return pending_.size(); }

    const std::vector<std::string>& requestedUrls() const { return requested_; }  // in order
    void clearRequestedUrls() { requested_.clear(); }

    // Each completes the oldest pending request for url; false when none is pending.
    bool respond(const std::string& url, std::string_view body, long status = 200);
    bool respondBytes(const std::string& url, std::vector<uint8_t> body, long status = 200);
    bool fail(const std::string& url, std::string error);  // a transport error: no response

protected:
    void start(const std::shared_ptr<HttpRequest>& request) override;

private:
    bool complete(const std::string& url, long status, std::vector<uint8_t> body, std::string error);

    std::vector<std::string> requested_;
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

}  // namespace eng
