#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"

#include <string>

namespace eng {

class Engine;
class Object;

// The visible part of one banner: a labelled strip on the host's banner canvas. Owned by the
// banner it shows; it goes with it.
class BannerStrip {
public:
    BannerStrip() = default;
    BannerStrip(const BannerStrip&) = delete;
    BannerStrip& operator=(const BannerStrip&) = delete;
    ~BannerStrip() { remove(); }

    void show(const std::string& label, const eng::PixelRect& rect);  // replaces a strip shown before
    void hide();                                                      // kept, only not drawn
    void remove();
    bool visible() const;
    const eng::PixelRect& rect() const { return rect_; }
    eng::Object* object() const;

private:
    eng::Engine* engine_ = nullptr;  // a banner may outlive its run's engine (class-wide fields)
    eng::Ref<eng::Object> strip_;
    eng::PixelRect rect_;
};

}  // namespace eng
