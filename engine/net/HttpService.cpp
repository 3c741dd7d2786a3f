/*
 * Carries a GET from creation to result: get() builds the shared request and passes it to the
 * subclass's start(), and the subclass later reports through finish(), which settles error, body
 * and done flag together. pollEveryFrame() registers the per-frame systems that drive this.
 */
#include "engine/net/HttpService.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"

namespace eng {

std::shared_ptr<HttpRequest> HttpService::get(std::string url, std::size_t maxBodyBytes) {
    auto request = std::make_shared<HttpRequest>(std::move(url), maxBodyBytes);
    // The event's fields cost an allocation or two; a burst of requests with no trace skips them.
    if (trace_ && trace_->enabled()) trace_->emit("http_request", {{"url", request->url()}});
    // May finish the request at once, as HttpClient does when curl cannot start, so callers can
    // receive one already done.
    start(request);
    return request;
}

void HttpService::finish(HttpRequest& request, long status, std::vector<uint8_t> body, std::string transportError) {
    request.status_ = status;
    request.body_ = std::move(body);
    // A transport error wins even over status 200, and the body passed with it is kept; only the
    // over-cap branch empties the body.
    if (!transportError.empty()) {
        request.error_ = std::move(transportError);
    } else if (request.body_.size() > request.maxBodyBytes_) {
        request.error_ = bodyTooLargeError(request.maxBodyBytes_);
        request.body_.clear();
    } else if (status < 200 || status > 299)
        request.error_ = "HTTP " + std::to_string(status);
    else
        request.error_.clear();
    request.done_ = true;
}

std::string HttpService::bodyTooLargeError(std::size_t maxBodyBytes) {
    return "the response body is larger than " + std::to_string(maxBodyBytes) + " bytes";
}

namespace Http {

void pollEveryFrame(Engine& engine) {
    engine.addSystem(FramePhase::HttpPoll, systemOrder::httpPoll, "HTTP poll", nullptr,
                     [&engine] { engine.services().http().poll(); });
    engine.addSystem(FramePhase::HttpPoll, systemOrder::urlOpenerPoll, "URL opener poll", nullptr,
                     [&engine] { engine.services().urls().poll(); });
}

}  // namespace Http

}  // namespace eng
