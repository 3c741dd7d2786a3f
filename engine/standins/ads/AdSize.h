#pragma once
#include <glm/glm.hpp>

#include <string>

namespace eng {

// A primary-network banner size. Smart is the full screen width at the device's smart height.
struct AdSize {
    int width = 320;
    int height = 50;
    bool smart = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize SmartBanner() { return {0, 0, true}; }

    std::string name() const;                    // "320x50" or "smart"
    glm::ivec2 pixels(glm::ivec2 screen) const;  // the strip's size on this screen
    bool operator==(const AdSize&) const = default;
};

// The primary network's named banner positions.
enum class AdPosition { Top, Bottom, TopRight, BottomRight };

}  // namespace eng
