#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AdCard;

// What a shown full-screen ad says about itself.
struct AdCardInfo {
    std::string network;  // the network's display name
    std::string format;   // "Interstitial", "Rewarded video", ...
    double seconds = 5;   // the countdown, in real seconds
    bool testAd = false;
};

// The device side of the ad stand-ins: one kept object per run ("AdNetworks") that carries the
// networks' state as components, runs their delayed loads in real time (ads load and count down
// while the game is paused), and owns the two overlay canvases: full-screen ad cards on top of
// everything, banner strips just below them. A card is modal: the game under it is paused (time
// scale 0, given back when it closes), the back key closes it before anything else sees the key,
// and its opaque face takes every touch.
class AdNetworkHost : public eng::Behaviour {
public:
    static constexpr std::string_view objectName = "AdNetworks";
    static constexpr int cardSortingOrder = 32000;
    static constexpr int bannerSortingOrder = 31000;

    // The running engine's host, made on first use; null (and an error line) without an engine.
    static AdNetworkHost* get();
    // A network's per-run state: the component of that type on the host, made on first use.
    template <class T>
    static T* network() {
        AdNetworkHost* host = get();
        if (!host) return nullptr;
        if (T* t = host->object().getComponent<T>()) return t;
        return host->object().addComponent<T>();
    }

    // Runs `fn` in the frame update once `realSeconds` of unscaled time have passed.
    void after(double realSeconds, std::function<void()> fn);

    // Puts a card over the game; null when a card is already up (one ad at a time). `onClosed`
    // gets whether the countdown had run out; `onClicked` runs when the ad itself is pressed.
    AdCard* showCard(const AdCardInfo& info, std::function<void(bool watchedToEnd)> onClosed,
                     std::function<void()> onClicked = {});
    AdCard* card() const;  // the card that is up, if any

    // A banner strip at a pixel rect (origin top-left) with a label; the caller owns it.
    eng::Object* addStrip(const std::string& label, const eng::PixelRect& rect);

    void onUpdate() override;
    void onDestroyed() override;

    static void describe(eng::ClassInfo& c);

private:
    struct Timer {
        double due;
        std::function<void()> fn;
    };
    void build();
    void resumeGame();
    void takeBackKey();  // before the frame updates: the back key closes the card that is up and is used up

    std::vector<Timer> timers_;
    eng::Ref<eng::Object> cards_;
    eng::Ref<eng::Object> banners_;
    eng::Ref<AdCard> card_;
    double resumeScale_ = 1;  // the time scale the card paused
};

}  // namespace eng
