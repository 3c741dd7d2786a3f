#pragma once
#include "engine/core/Behaviour.h"

#include <string_view>

// The main menu's banner: places the Amazon build's ad object when the menu starts, and the top
// banner when the player leaves the menu, which also opens the interstitial fallbacks ("POP").
class MainMenuIH : public eng::Behaviour {
public:
    static constexpr std::string_view amazonAdTemplate = "AdC";
    static constexpr std::string_view hiddenPanel = "2";  // its first three children hide on leaving

    void onStarted() override;
    void onDisabled() override;

    static void describe(eng::ClassInfo& c);
};
