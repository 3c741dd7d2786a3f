#pragma once
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <string_view>

namespace eng {

// Where a banner of a given size sits on the screen, in pixels from the top-left corner.
enum class BannerAnchor {
    TopLeft,
    TopCentre,
    TopRight,
    MiddleLeft,
    MiddleCentre,
    MiddleRight,
    BottomLeft,
    BottomCentre,
    BottomRight
};

std::string_view anchorName(BannerAnchor anchor);  // "top-left", "top-centre", ...

// The height of a full-width smart banner on a screen of this height: 32, 50 or 90 pixels.
int smartBannerHeight(int screenHeight);

// A banner of `size` (a width of 0 is full width) at `anchor`, pushed `marginY` pixels away from
// the top or bottom edge (down for the middle row).
eng::PixelRect bannerRect(BannerAnchor anchor, glm::ivec2 size, glm::ivec2 screen, int marginY = 0);

}  // namespace eng
