#pragma once
// A case's description as a GoogleTest name: its letters and digits, each word capitalised.
#include <cctype>
#include <string>

namespace testsupport {

inline std::string caseName(const std::string& text) {
    std::string out;
    bool upper = true;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

}  // namespace testsupport
