/*
 * Names a banner size and turns it into pixels; a smart size ignores its own width and height, so
 * 1280x720 gives 1280x50.
 */
#include "engine/standins/ads/AdSize.h"

#include "engine/standins/ads/BannerLayout.h"

namespace eng {

std::string AdSize::name() const {
    return smart ? std::string("smart") : std::to_string(width) + "x" + std::to_string(height);
}

glm::ivec2 AdSize::pixels(glm::ivec2 screen) const {
    return smart ? glm::ivec2{screen.x, smartBannerHeight(screen.y)} : glm::ivec2{width, height};
}

}  // namespace eng
