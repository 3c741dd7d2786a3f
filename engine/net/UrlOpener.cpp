/*
 * Filters URLs before the subclass's launch() sees them. open() runs isAllowed(), traces the URL,
 * then lends the late-failure callback to launch() through a member.
 */
#include "engine/net/UrlOpener.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <cctype>

namespace eng {

bool UrlOpener::isAllowed(std::string_view url) {
    static constexpr std::string_view schemes[] = {"http", "https", "market", "amzn"};
    std::size_t separator = url.find("://");
    if (separator == std::string_view::npos || separator + 3 == url.size()) return false;
    std::string scheme;
    for (char c : url.substr(0, separator)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    bool known = false;
    for (std::string_view allowed : schemes) known = known || scheme == allowed;
    if (!known) return false;
    for (char c : url) {
        // Unsigned, so UTF-8 bytes from 0x80 up pass rather than compare as negative.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::open(const std::string& url, LateFailure onLateFailure) {
    if (!isAllowed(url)) {
        Log::error("UrlOpener: not opening \"" + url +
                   "\": only http://, https://, market:// and amzn:// URLs without spaces are opened");
        return false;
    }
    if (trace_) trace_->emit("open_url", {{"url", url}});
    lateFailure_ = std::move(onLateFailure);
    bool started = launch(url);
    // A callback that launch() did not take is dropped here, so it cannot reach the next open().
    lateFailure_ = {};
    return started;
}

}  // namespace eng
