/*
 * Finds or builds the one object that carries ad state, and runs delayed callbacks, a modal card
 * and banner strips on it. Callers come in through get(), which runs build() on a new host before
 * handing it out, so the canvases and the back key system exist by then. showCard() sets the time
 * scale to 0 and the card's close callback gives it back. Timers count unscaled time, so they
 * still fall due during that pause.
 */
#include "engine/standins/ads/AdNetworkHost.h"

#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/standins/ads/AdCard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace eng {

namespace {
glm::vec2 screenSize(const eng::Device& device) {
    auto s = device.screenSize();
    return {float(s.width), float(s.height)};
}
}  // namespace

AdNetworkHost* AdNetworkHost::get() {
    if (!eng::Engine::exists()) {
        eng::Log::error("ad networks: no engine is running; the ad call is skipped");
        return nullptr;
    }
    eng::Engine& engine = eng::Engine::current();
    // The host is searched for among the current engine's roots on each call rather than cached in
    // a static, so a later engine in the same process gets a host of its own.
    for (eng::Handle h : engine.roots())
        if (eng::Object* o = engine.object(h); o && o->name() == objectName)
            if (auto* host = o->getComponent<AdNetworkHost>()) return host;
    eng::Object* root = engine.createObject(std::string(objectName));
    engine.keepAcrossLoads(root);
    auto* host = root->addComponent<AdNetworkHost>();
    host->build();
    return host;
}

void AdNetworkHost::build() {
    eng::Engine& e = engine();
    eng::Object* cards = e.createObject("AdCards", &object());
    auto* cardCanvas = cards->addComponent<eng::Canvas>();
    cardCanvas->setSortingOrder(cardSortingOrder);
    // The whole card stays on screen at any aspect, a phone held upright too.
    cardCanvas->setFitsReference(true);
    cards_ = cards;
    // Banner sizes are device pixels: a canvas whose reference is the screen draws at scale 1.
    eng::Object* banners = e.createObject("AdBanners", &object());
    auto* canvas = banners->addComponent<eng::Canvas>();
    canvas->setSortingOrder(bannerSortingOrder);
    canvas->setReferenceResolution(screenSize(services().device()));
    banners_ = banners;
    e.addSystem(eng::FramePhase::Updates, eng::systemOrder::adCardBackKey, "ad card back key", this,
                [this] { takeBackKey(); });
}

// The back key system holds a raw `this`, so it must be removed before the host is gone.
void AdNetworkHost::onDestroyed() { engine().removeSystems(this); }

void AdNetworkHost::takeBackKey() {
    eng::Input& input = engine().input();
    AdCard* up = card();
    if (!up || !input.backKeyUp()) return;
    // Consumed before close(), because close() runs the onClosed callback at once and code there
    // could otherwise react to the same key press.
    input.consumeKey("Escape");
    up->close();
}

void AdNetworkHost::resumeGame() {
    // Only the pause the card made: a screen that set its own time meanwhile keeps it.
    if (engine().time().timeScale == 0) engine().setTimeScale(resumeScale_);
}

// The due time is absolute on the unscaled clock: at 12.0 seconds, a delay of 1.5 is stored as
// 13.5.
void AdNetworkHost::after(double realSeconds, std::function<void()> fn) {
    timers_.push_back({engine().time().unscaledTime + realSeconds, std::move(fn)});
}

AdCard* AdNetworkHost::showCard(const AdCardInfo& info, std::function<void(bool)> onClosed,
                                std::function<void()> onClicked) {
    // On this early return neither callback is ever run, so the caller has to test the result.
    if (card() || !cards_) return nullptr;
    eng::Object* o = engine().createObject("AdCard", cards_.get());
    auto* c = o->addComponent<AdCard>();
    // A Ref instead of `this`, so the callback can tell when the host has gone. The time scale is
    // given back before the caller's onClosed, which may then set its own or show another card.
    eng::Ref<AdNetworkHost> self(this);
    c->setup(
        info,
        [self, onClosed = std::move(onClosed)](bool watchedToEnd) {
            if (AdNetworkHost* host = self.get()) host->resumeGame();
            if (onClosed) onClosed(watchedToEnd);
        },
        std::move(onClicked));
    card_ = c;
    // Must be read before the pause below, or the saved scale would be 0 and the game would stay
    // frozen. If the game was already paused, 0 is saved and it stays paused after the card
    // closes.
    resumeScale_ = engine().time().timeScale;
    engine().setTimeScale(0);
    return c;
}

// A closed card counts as gone although its object lasts until the end of the frame; that lets an
// onClosed callback show the next card straight away.
AdCard* AdNetworkHost::card() const {
    AdCard* c = card_.get();
    return c && !c->closed() ? c : nullptr;
}

eng::Object* AdNetworkHost::addStrip(const std::string& label, const eng::PixelRect& rect) {
    if (!banners_) return nullptr;
    eng::Engine& e = engine();
    eng::Object* strip = e.createObject("AdBanner", banners_.get());
    auto* rt = strip->addComponent<eng::RectTransform>();
    rt->setAnchors({0, 1}, {0, 1});
    rt->setPivot({0, 1});
    // Anchor and pivot are both the top-left corner and the UI's y axis points up, so a strip 30
    // pixels down the screen sits at y -30.
    rt->setAnchoredPosition({rect.x, -rect.y});
    rt->setSizeDelta({rect.w, rect.h});
    // A warm, rounded strip on a soft shadow, like the game's own cards, still plainly an ad.
    auto* face = strip->addComponent<eng::Image>();
    face->setColor({1, 0.96f, 0.84f, 1});
    // Grows with the strip up to a cap: a height of 32 gives a radius of 9.6, while 50 would give
    // 15 and is held at 14.
    face->setCornerRadius(std::min(rect.h * 0.3f, 14.0f));
    face->setShadow(std::min(rect.h * 0.12f, 8.0f));
    eng::Object* caption = e.createObject("AdBannerLabel", strip);
    caption->addComponent<eng::RectTransform>()->fill(4);
    auto* text = caption->addComponent<eng::Text>();
    text->setText(label);
    text->setColor({0.24f, 0.17f, 0.31f, 1});
    text->setFontSize(std::min(rect.h * 0.4f, 28.0f));
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setBestFit(true, 8);
    text->setRaycastTarget(false);
    return strip;
}

void AdNetworkHost::onUpdate() {
    if (auto* canvas = banners_ ? banners_->getComponent<eng::Canvas>() : nullptr)
        canvas->setReferenceResolution(screenSize(services().device()));
    if (timers_.empty()) return;
    // The small allowance lets a timer fire in the frame whose summed time steps fall a hair short
    // of the due time.
    const double now = engine().time().unscaledTime + 1e-9;
    // A finished load may start the next one: take the due timers out before running them.
    std::vector<Timer> due;
    // Pending timers go to the front and due ones to the back, each group keeping its order.
    // Timers due in the same frame therefore run in the order they were added, not by due time.
    auto split = std::stable_partition(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due > now; });
    std::move(split, timers_.end(), std::back_inserter(due));
    timers_.erase(split, timers_.end());
    for (auto& t : due) t.fn();
}

void AdNetworkHost::describe(eng::ClassInfo& c) { c.name = "AdNetworkHost"; }

}  // namespace eng
