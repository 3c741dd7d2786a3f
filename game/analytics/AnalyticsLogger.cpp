#include "game/analytics/AnalyticsLogger.h"

#include "engine/core/Engine.h"
#include "engine/core/Services.h"
#include "engine/net/HttpService.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/core/ProgressKeys.h"

#include <array>

namespace {

enum class Escaped : unsigned char { Percent, AsIs, Plus };

// ASCII only, whatever the C locale says: letters, digits and ( ) * - . _ ~ as they are, space as "+".
constexpr std::array<Escaped, 256> escapeTable = [] {
    std::array<Escaped, 256> table{};
    table.fill(Escaped::Percent);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = Escaped::AsIs;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = Escaped::AsIs;
    for (int c = '0'; c <= '9'; ++c) table[c] = Escaped::AsIs;
    for (unsigned char c : std::string_view("()*-._~")) table[c] = Escaped::AsIs;
    table[' '] = Escaped::Plus;
    return table;
}();

// Writes into room for the worst case, three bytes a byte, then trims: a hit's texts are short.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* at = out.data() + start;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (escapeTable[c]) {
            case Escaped::AsIs: *at++ = ch; break;
            case Escaped::Plus: *at++ = '+'; break;
            case Escaped::Percent:
                *at++ = '%';
                *at++ = hex[c >> 4];
                *at++ = hex[c & 0x0f];
                break;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

bool isHostCharacter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

// The scheme of `s` in lower case ("HTTP://host" is http), or empty when it has none.
std::string schemeOf(std::string_view s) {
    std::size_t end = s.find("://");
    if (end == std::string_view::npos) return {};
    std::string scheme(s.substr(0, end));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

// scheme://host[:port], http or https, an optional trailing "/"; nothing that would change the path.
bool isEndpoint(std::string_view s) {
    std::string scheme = schemeOf(s);
    if (scheme != "http" && scheme != "https") return false;
    s.remove_prefix(scheme.size() + 3);
    if (s.ends_with('/')) s.remove_suffix(1);
    if (s.empty()) return false;
    for (char c : s)
        if (!isHostCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}

// Empty when no hit may be sent: a bad or unread setting never sends hits meant for a private
// collector to the public one.
std::string readEndpoint(const eng::Settings& settings) {
    std::string key(AnalyticsLogger::endpointKey);
    if (!settings.isDeclared(key)) {
        eng::Log::error("analytics: the setting \"" + key +
                        "\" was never declared (declareAnalyticsSettings at start-up); sending no hits");
        return {};
    }
    std::string value = settings.getString(key);
    if (!isEndpoint(value)) {
        eng::Log::error("analytics: the setting \"" + key + "\" is \"" + value +
                        "\", not scheme://host[:port] with http or https; sending no hits");
        return {};
    }
    if (value.ends_with('/')) value.pop_back();
    std::string scheme = schemeOf(value);
    return scheme + value.substr(scheme.size());
}

}  // namespace

std::string AnalyticsLogger::escape(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

void AnalyticsLogger::onStarted() { fillFields(); }

void AnalyticsLogger::fillFields() {
    if (filled) return;
    filled = true;
    const eng::Device& device = services().device();
    eng::Device::ScreenSize screen = device.screenSize();
    screenRes = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    clientID = device.id();
    endpoint = readEndpoint(services().settings());
    fillOwnFields();
}

void AnalyticsLogger::usePlaceholderInFirstScene(bool (*condition)(int storeFlag)) {
    if (engine().activeSceneIndex() == 0 && condition(storeFlag())) propertyID = placeholderID;
}

int AnalyticsLogger::storeFlag() const { return services().store().read(ProgressKeys::AmazonAds); }

void AnalyticsLogger::LogScreen(std::string title) { send(hitUrl("appview", {{"cd", title}})); }

void AnalyticsLogger::LogEvent(std::string titleCat, std::string titleAction) {
    send(hitUrl("event", {{"ec", titleCat}, {"ea", titleAction}}));
}

// The pairs in the protocol's order. Only an, cid and the caller's texts are escaped; sr, tid, aid
// and av go in as they are (the main logger's tid is checked against the tracking id form).
std::string AnalyticsLogger::hitUrl(std::string_view type, std::initializer_list<Text> texts) {
    // A hit asked for before this logger's start still carries the device's fields.
    fillFields();
    static constexpr std::string_view fixedParts[] = {"/collect?v=1&ul=en-us&t=",
                                                      "&sr=",
                                                      "&an=",
                                                      "&a=448166238&tid=",
                                                      "&aid=",
                                                      "&cid=",
                                                      "&_u=.sB&av=",
                                                      "&_v=ma1b3",
                                                      "&qt=2500&z=185"};
    // One allocation per hit: room for every part, the escaped ones at their longest.
    std::size_t size = endpoint.size() + type.size() + screenRes.size() + 3 * appName.size() + propertyID.size() +
                       bundleID.size() + 3 * clientID.size() + appVersion.size();
    for (std::string_view part : fixedParts) size += part.size();
    for (const Text& text : texts) size += 2 + text.name.size() + 3 * text.value.size();
    std::string url;
    url.reserve(size);
    url += endpoint;
    url += fixedParts[0];
    url += type;
    url += fixedParts[1];
    url += screenRes;
    url += fixedParts[2];
    appendEscaped(url, appName);
    url += fixedParts[3];
    url += propertyID;
    url += fixedParts[4];
    url += bundleID;
    url += fixedParts[5];
    appendEscaped(url, clientID);
    url += fixedParts[6];
    url += appVersion;
    url += fixedParts[7];
    for (const Text& text : texts) {
        url += '&';
        url += text.name;
        url += '=';
        appendEscaped(url, text.value);
    }
    url += fixedParts[8];
    return url;
}

void AnalyticsLogger::send(std::string url) {
    if (endpoint.empty()) return;  // said once, when the setting was read
    std::shared_ptr<eng::HttpRequest> request = services().http().get(std::move(url));
    // The HTTP service keeps a request it runs alive by itself; the routine is the logger's hold on it.
    if (object().activeInHierarchy()) startRoutine(Process(std::move(request)));
}

eng::Routine AnalyticsLogger::Process(std::shared_ptr<eng::HttpRequest> request) { co_await request; }
