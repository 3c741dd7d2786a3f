#pragma once
#include "engine/core/Behaviour.h"

#include <string>

namespace eng {
class Engine;
}

// A short line over the game for what the player should know but need not answer (progress that
// cannot be saved, say). Kept across scene loads and gone by itself after real seconds, so a
// paused game does not hold it on screen.
class ScreenNotice : public eng::Behaviour {
public:
    static constexpr int sortingOrder = 30000;  // over every screen, under the ad banners and cards

    // Shows `text` for `realSeconds`; a notice of the same text already up only stays longer.
    static ScreenNotice* show(eng::Engine& engine, const std::string& text, double realSeconds);

    const std::string& text() const { return text_; }
    void onUpdate() override;

    static void describe(eng::ClassInfo& c) { c.name = "ScreenNotice"; }

private:
    std::string text_;
    double until_ = 0;  // unscaled time
};
