/*
 * Runs one banner from creation through load, show and hide. The flags loaded_ and shown_ are set
 * independently, and place() draws the strip once both hold, so show() may come before or after
 * the load ends. The load result arrives later through a callback, which updates the flags, traces
 * the outcome and then tells the listeners.
 */
#include "engine/standins/ads/BannerView.h"

#include "engine/core/Instance.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/BannerLayout.h"
#include "engine/standins/ads/StandInNetwork.h"

namespace eng {

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> v(new BannerView(std::move(unitId), size));
    v->position_ = position;
    return v;
}

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, int x, int y) {
    std::shared_ptr<BannerView> v(new BannerView(std::move(unitId), size));
    v->x_ = x;
    v->y_ = y;
    return v;
}

std::string BannerView::positionName() const {
    // An unset position_ means the banner was made with a custom point, so x 10 and y 20 give
    // "10,20".
    if (!position_) return std::to_string(x_) + "," + std::to_string(y_);
    switch (*position_) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomRight: return "bottom-right";
    }
    return "top";
}

void BannerView::trace(std::string_view op, const std::string& error) const {
    nlohmann::json fields = {
        {"unit", unitId_}, {"format", "banner"}, {"size", size_.name()}, {"position", positionName()}};
    if (!error.empty()) fields["error"] = error;
    AdNetworks::primary().trace(op, std::move(fields));
}

void BannerView::loadAd(const AdRequest&) {
    trace("request");
    // The number ties the callback to this load. If a second loadAd starts before the first ends,
    // the first callback holds 1 while loadNumber_ is 2, and its result is dropped.
    const int number = ++loadNumber_;
    // A weak pointer, so a pending load does not keep a discarded banner alive.
    std::weak_ptr<BannerView> weak = weak_from_this();
    AdNetworks::primary().load([weak, number](const std::string& error) {
        auto self = weak.lock();
        if (!self || self->loadNumber_ != number) return;
        if (error.empty()) {
            self->loaded_ = true;
            self->trace("loaded");
            if (self->shown_) self->place();
            self->OnAdLoaded.fire(*self, "");
            return;
        }
        // loadAd leaves loaded_ alone, so a banner that is already up stays up while its
        // replacement loads. It comes down here, when that load fails.
        self->loaded_ = false;
        self->strip_.remove();
        self->trace("load_failed", error);
        self->OnAdFailedToLoad.fire(*self, error);
        if (self->afterFailedToLoad) self->afterFailedToLoad();
    });
}

void BannerView::show() {
    trace("show");
    shown_ = true;
    if (loaded_) place();
}

void BannerView::hide() {
    trace("hide");
    shown_ = false;
    strip_.hide();
}

void BannerView::place() {
    auto s = eng::runningServices().device().screenSize();
    const glm::ivec2 screen{s.width, s.height};
    const glm::ivec2 px = size_.pixels(screen);
    eng::PixelRect r{float(x_), float(y_), float(px.x), float(px.y)};
    if (position_) {
        BannerAnchor anchor = *position_ == AdPosition::Top        ? BannerAnchor::TopCentre
                              : *position_ == AdPosition::Bottom   ? BannerAnchor::BottomCentre
                              : *position_ == AdPosition::TopRight ? BannerAnchor::TopRight
                                                                   : BannerAnchor::BottomRight;
        // A named position replaces the custom point put into r above. The screen size is read at
        // each placement, so a changed size counts from the next one.
        r = bannerRect(anchor, px, screen);
    }
    strip_.show(AdNetworks::primary().displayName() + " banner " + size_.name(), r);
}

}  // namespace eng
