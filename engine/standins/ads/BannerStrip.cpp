/*
 * Holds one banner strip at a time on the ad host, together with the engine that made it. hide(),
 * remove() and visible() reach the strip through object() and do nothing, or report false, when
 * there is none.
 */
#include "engine/standins/ads/BannerStrip.h"

#include "engine/core/Engine.h"
#include "engine/standins/ads/AdNetworkHost.h"

namespace eng {

// The engine is compared by address and never dereferenced, so a strip left over from an engine
// that has ended reads as null.
eng::Object* BannerStrip::object() const {
    if (!engine_ || !eng::Engine::exists() || &eng::Engine::current() != engine_) return nullptr;
    return strip_.get();
}

void BannerStrip::show(const std::string& label, const eng::PixelRect& rect) {
    remove();
    AdNetworkHost* host = AdNetworkHost::get();
    if (!host) return;
    engine_ = &host->engine();
    strip_ = host->addStrip(label, rect);
    rect_ = rect;
}

void BannerStrip::hide() {
    if (eng::Object* o = object()) o->setActive(false);
}

void BannerStrip::remove() {
    if (eng::Object* o = object()) engine_->destroy(o);
    strip_ = nullptr;
    engine_ = nullptr;
}

bool BannerStrip::visible() const {
    eng::Object* o = object();
    // A destroyed object can linger until the end of the frame, so it is ruled out explicitly.
    return o && o->activeInHierarchy() && !o->destroyed();
}

}  // namespace eng
