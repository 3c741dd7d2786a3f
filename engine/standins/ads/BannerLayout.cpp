/*
 * Works out where a banner goes as plain arithmetic on an anchor, a size and a screen, and holds
 * the anchor names and smart heights.
 */
#include "engine/standins/ads/BannerLayout.h"

namespace eng {

std::string_view anchorName(BannerAnchor anchor) {
    switch (anchor) {
        case BannerAnchor::TopLeft: return "top-left";
        case BannerAnchor::TopCentre: return "top-centre";
        case BannerAnchor::TopRight: return "top-right";
        case BannerAnchor::MiddleLeft: return "middle-left";
        case BannerAnchor::MiddleCentre: return "middle-centre";
        case BannerAnchor::MiddleRight: return "middle-right";
        case BannerAnchor::BottomLeft: return "bottom-left";
        case BannerAnchor::BottomCentre: return "bottom-centre";
        case BannerAnchor::BottomRight: return "bottom-right";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "top-centre";
}

int smartBannerHeight(int screenHeight) {
    if (screenHeight <= 400) return 32;
    if (screenHeight <= 720) return 50;
    return 90;
}

// The anchor's number encodes a cell of a 3 by 3 grid, so the enum must stay in row order:
// BottomCentre is 7, column 1 and row 2. There a 320x50 banner on 1280x720 with margin 10 lands at
// x 480, y 660.
eng::PixelRect bannerRect(BannerAnchor anchor, glm::ivec2 size, glm::ivec2 screen, int marginY) {
    const float w = size.x > 0 ? float(size.x) : float(screen.x);
    const float h = float(size.y);
    const int column = int(anchor) % 3;
    const int row = int(anchor) / 3;
    const float x = column == 0 ? 0 : column == 1 ? (screen.x - w) / 2 : screen.x - w;
    const float y = row == 0 ? float(marginY) : row == 1 ? (screen.y - h) / 2 + marginY : screen.y - h - marginY;
    return {x, y, w, h};
}

}  // namespace eng
