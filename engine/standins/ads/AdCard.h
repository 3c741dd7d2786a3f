#pragma once
#include "engine/core/Behaviour.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string_view>

namespace eng {

// A full-screen ad over the game: the network's name, the format, a countdown in real seconds,
// the ad itself (pressing it is a click-through) and a close button that works at any time.
class AdCard : public eng::Behaviour {
public:
    static constexpr std::string_view closeButtonName = "AdClose";
    static constexpr std::string_view bodyButtonName = "AdBody";

    // Builds the card's widgets under its object; called once, by the host.
    void setup(const AdCardInfo& info, std::function<void(bool watchedToEnd)> onClosed,
               std::function<void()> onClicked);

    const AdCardInfo& info() const { return info_; }
    double secondsLeft() const { return secondsLeft_; }
    bool watchedToEnd() const { return secondsLeft_ <= 0; }
    bool closed() const { return closed_; }
    eng::Button* closeButton() const { return close_.get(); }
    eng::Text* countdownText() const { return countdown_.get(); }

    // Takes the card away (at the end of the frame) and tells the network. The close button's operation.
    void close();
    void click();  // the ad itself was pressed: the network's click-through. The ad's operation.

    void onUpdate() override;

    static void describe(eng::ClassInfo& c);

private:
    void showCountdown();

    AdCardInfo info_;
    double secondsLeft_ = 0;
    bool closed_ = false;
    std::function<void(bool)> onClosed_;
    std::function<void()> onClicked_;
    eng::Ref<eng::Button> close_;
    eng::Ref<eng::Button> body_;
    eng::Ref<eng::Text> countdown_;
};

}  // namespace eng
