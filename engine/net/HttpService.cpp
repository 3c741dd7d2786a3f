#include "engine/net/HttpService.h"

#include "engine/core/Trace.h"

namespace eng {

std::shared_ptr<HttpRequest> HttpService::get(std::string url) {
    auto request = std::make_shared<HttpRequest>(std::move(url));
    // The event's fields cost an allocation or two; a burst of requests with no trace skips them.
    if (trace_ && trace_->enabled()) trace_->emit("http_request", {{"url", request->url()}});
    start(request);
    return request;
}

void HttpService::finish(HttpRequest& request, long status, std::vector<uint8_t> body,
                         std::string transportError) {
    request.status_ = status;
    request.body_ = std::move(body);
    if (!transportError.empty())
        request.error_ = std::move(transportError);
    else if (status < 200 || status > 299)
        request.error_ = "HTTP " + std::to_string(status);
    else
        request.error_.clear();
    request.done_ = true;
}


}  // namespace eng
