#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cstdint>

namespace eng {

// A coloured or textured rectangle; also the panel of a screen. A fill cuts it down to a fraction:
// horizontal from the left or the right, or radial over 360 degrees from the top.
class Image : public Graphic {
public:
    uint32_t texture() const { return texture_; }
    void setTexture(uint32_t id) { texture_ = id; }  // 0: plain colour
    ImageFill fillMethod() const { return fill_; }
    void setFillMethod(ImageFill f) { fill_ = f; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float a) { fillAmount_ = std::clamp(a, 0.0f, 1.0f); }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    // Rounded corners and a soft drop shadow of that spread, in canvas units (0: square, none).
    // Plain-colour images only; a textured one stays square.
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float units) { cornerRadius_ = std::max(units, 0.0f); }
    float shadow() const { return shadow_; }
    void setShadow(float units) { shadow_ = std::max(units, 0.0f); }

    static void describe(ClassInfo& c) { c.name = "Image"; }

private:
    uint32_t texture_ = 0;
    ImageFill fill_ = ImageFill::None;
    float fillAmount_ = 1;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    bool fillClockwise_ = true;
    float cornerRadius_ = 0;
    float shadow_ = 0;
};

}  // namespace eng
