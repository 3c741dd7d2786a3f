#pragma once
// Reading analytics hit URLs back in tests: the screen name of a screen-view hit, decoded.
#include <string>
#include <vector>

namespace testsupport {

// The screen name (`cd`) that a screen-view hit carries, with '+' and %XX decoded; empty for any
// other URL.
inline std::string screenOf(const std::string& url) {
    if (url.find("t=appview") == std::string::npos) return "";
    size_t at = url.find("&cd=");
    if (at == std::string::npos) return "";
    std::string out;
    for (size_t i = at + 4; i < url.size() && url[i] != '&'; ++i) {
        if (url[i] == '+') {
            out += ' ';
        } else if (url[i] == '%' && i + 2 < url.size()) {
            out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

// The screen names of the screen-view hits among `urls`, in order.
inline std::vector<std::string> screensOf(const std::vector<std::string>& urls) {
    std::vector<std::string> out;
    for (const std::string& url : urls)
        if (url.find("t=appview") != std::string::npos && url.find("&cd=") != std::string::npos)
            out.push_back(screenOf(url));
    return out;
}

}  // namespace testsupport
