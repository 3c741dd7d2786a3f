/*
 * Completes queued requests on demand, with no network: start() queues each one, and respond(),
 * respondBytes() and fail() go through complete(), which passes the match to the base class's
 * finish().
 */
#include "engine/net/FakeHttpService.h"

#include <algorithm>

namespace eng {

void FakeHttpService::start(const std::shared_ptr<HttpRequest>& request) {
    requested_.push_back(request->url());
    pending_.push_back(request);
}

bool FakeHttpService::respond(const std::string& url, std::string_view body, long status) {
    return complete(url, status, std::vector<uint8_t>(body.begin(), body.end()), {});
}

bool FakeHttpService::respondBytes(const std::string& url, std::vector<uint8_t> body, long status) {
    return complete(url, status, std::move(body), {});
}

bool FakeHttpService::fail(const std::string& url, std::string error) {
    // finish() reads an empty error as "a response arrived" and would report status 0 as "HTTP 0".
    if (error.empty()) error = "request failed";
    return complete(url, 0, {}, std::move(error));
}

bool FakeHttpService::complete(const std::string& url, long status, std::vector<uint8_t> body, std::string error) {
    auto found =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& request) { return request->url() == url; });
    if (found == pending_.end()) return false;
    // Moved out before the erase: the queue may hold the last reference.
    std::shared_ptr<HttpRequest> request = std::move(*found);
    pending_.erase(found);
    finish(*request, status, std::move(body), std::move(error));
    return true;
}

}  // namespace eng
