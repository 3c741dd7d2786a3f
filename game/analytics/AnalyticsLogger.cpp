#include "game/analytics/AnalyticsLogger.h"

#include "engine/core/Engine.h"
#include "engine/net/HttpService.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/shell/ProgressKeys.h"

namespace {

// ASCII only, whatever the C locale says: letters, digits and ( ) * - . _ ~.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' || c == ')' ||
           c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isHostCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

// scheme://host[:port], http or https, an optional trailing "/"; nothing that would change the path.
bool isEndpoint(std::string_view s) {
    if (s.starts_with("https://"))
        s.remove_prefix(8);
    else if (s.starts_with("http://"))
        s.remove_prefix(7);
    else
        return false;
    if (s.ends_with('/')) s.remove_suffix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!isHostCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string readEndpoint() {
    const eng::Settings& settings = eng::Settings::get();
    std::string fallback(AnalyticsLogger::defaultEndpoint);
    std::string key(AnalyticsLogger::endpointKey);
    if (!settings.isDeclared(key)) {
        eng::Log::error("analytics: the setting \"" + key +
                        "\" was never declared (declareAnalyticsSettings at start-up); sending to " + fallback);
        return fallback;
    }
    std::string value = settings.getString(key);
    if (!isEndpoint(value)) {
        eng::Log::error("analytics: the setting \"" + key + "\" is \"" + value +
                        "\", not scheme://host[:port] with http or https; sending to " + fallback);
        return fallback;
    }
    if (value.ends_with('/')) value.pop_back();
    return value;
}

}  // namespace

std::string AnalyticsLogger::escape(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += '+';
        } else if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

void AnalyticsLogger::onStarted() { fillFields(); }

void AnalyticsLogger::fillFields() {
    if (filled) return;
    filled = true;
    const eng::Device& device = eng::Device::current();
    eng::Device::ScreenSize screen = device.screenSize();
    screenRes = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    clientID = device.id();
    endpoint = readEndpoint();
    fillOwnFields();
}

void AnalyticsLogger::usePlaceholderInFirstScene(bool (*condition)()) {
    if (engine().activeSceneIndex() == 0 && condition()) propertyID = placeholderID;
}

int AnalyticsLogger::storeFlag() { return eng::Prefs::get().read(ProgressKeys::AmazonAds); }

void AnalyticsLogger::LogScreen(std::string title) { send(hitUrl("appview", "cd=" + escape(title))); }

void AnalyticsLogger::LogEvent(std::string titleCat, std::string titleAction) {
    send(hitUrl("event", "ec=" + escape(titleCat) + "&ea=" + escape(titleAction)));
}

// The pairs in the protocol's order. Only an, cid and the caller's texts are escaped; sr, tid, aid
// and av go in as they are (the main logger's tid is checked against the tracking id form).
std::string AnalyticsLogger::hitUrl(std::string_view type, const std::string& payload) {
    // A hit asked for before this logger's start still carries the device's fields.
    fillFields();
    std::string url = endpoint;
    url += "/collect?v=1&ul=en-us&t=";
    url += type;
    url += "&sr=" + screenRes;
    url += "&an=" + escape(appName);
    url += "&a=448166238&tid=" + propertyID;
    url += "&aid=" + bundleID;
    url += "&cid=" + escape(clientID);
    url += "&_u=.sB&av=" + appVersion;
    url += "&_v=ma1b3&" + payload;
    url += "&qt=2500&z=185";
    return url;
}

void AnalyticsLogger::send(const std::string& url) {
    std::shared_ptr<eng::HttpRequest> request = eng::Http::get().get(url);
    // The HTTP service keeps a request it runs alive by itself; the routine is the logger's hold on it.
    if (object().activeInHierarchy()) startRoutine(Process(std::move(request)));
}

eng::Routine AnalyticsLogger::Process(std::shared_ptr<eng::HttpRequest> request) {
    co_await request;
}
