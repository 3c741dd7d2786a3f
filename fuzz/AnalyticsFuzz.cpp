// Analytics hits carry the game's texts in a URL: any bytes escape to the hit alphabet and decode
// back to the same bytes, and a hit built from any two texts is one well-formed URL of name=value
// pairs whose event texts decode back to the texts given.
#include "engine/core/Engine.h"
#include "fuzz/FuzzServices.h"
#include "fuzz/FuzzSupport.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/analytics/GoogleAnalytics.h"

#include <cstdint>
#include <map>

using fuzzsupport::check;

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' || c == ')' ||
           c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // upper case is not what the escaping writes
}

// The form decoding of a query value; nullopt for anything the escaping never writes.
std::optional<std::string> decode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= s.size()) return std::nullopt;
            int high = hexDigit(s[i + 1]), low = hexDigit(s[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            // A byte that could go as it is, or a space, never goes as %XX.
            if (unreserved(byte) || byte == ' ') return std::nullopt;
            out += static_cast<char>(byte);
            i += 2;
        } else if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

fuzzsupport::FuzzServices& services() {
    static auto* instance = [] {
        auto* s = new fuzzsupport::FuzzServices;
        declareAnalyticsSettings(s->settings);
        s->settings.loadString("{}", "fuzz settings");
        return s;
    }();
    return *instance;
}

eng::FakeHttpService& http() { return services().http; }

eng::Engine& engine() {
    static eng::Engine* instance = new eng::Engine(services().services);
    return *instance;
}

// A logger on a live object, its hits caught by the fake service.
AnalyticsLogger& logger() {
    static AnalyticsLogger* instance = [] {
        auto* l = engine().createObject("Analytics")->addComponent<GoogleAnalytics>();
        engine().step(1.0 / 60);
        return l;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string escaped = AnalyticsLogger::escape(bytes);
    check(decode(escaped) == std::string(bytes), "escaped bytes do not decode to themselves");

    // The first byte splits the rest into the event's category and action.
    if (size == 0) return 0;
    const std::string_view rest = bytes.substr(1);
    const size_t split = std::min<size_t>(static_cast<unsigned char>(bytes[0]), rest.size());
    const std::string category(rest.substr(0, split)), action(rest.substr(split));
    http().clearRequestedUrls();
    logger().LogEvent(category, action);
    const auto& urls = http().requestedUrls();
    check(urls.size() == 1, "one event is not one request");
    const std::string& url = urls[0];
    const size_t query = url.find("/collect?");
    check(query != std::string::npos && url.find('?') == query + 8, "the hit is not one path and one query");
    std::map<std::string, std::string> pairs;
    std::string_view q = std::string_view(url).substr(query + 9);
    while (!q.empty()) {
        const size_t end = std::min(q.find('&'), q.size());
        const std::string_view pair = q.substr(0, end);
        const size_t eq = pair.find('=');
        check(eq != std::string_view::npos && pair.find('=', eq + 1) == std::string_view::npos,
              "a query part that is not one name=value pair");
        auto value = decode(pair.substr(eq + 1));
        check(value.has_value(), "a query value outside the hit alphabet");
        check(pairs.emplace(std::string(pair.substr(0, eq)), *value).second, "a query name given twice");
        q.remove_prefix(std::min(end + 1, q.size()));
    }
    check(pairs["t"] == "event", "the hit is not an event");
    check(pairs["ec"] == category && pairs["ea"] == action, "the event texts do not decode to the texts given");
    // Answered, and the logger's routine let go of it, so a long run does not pile up requests.
    http().respond(url, "");
    engine().step(1.0 / 60);
    return 0;
}
