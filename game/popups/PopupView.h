#pragma once
#include "engine/core/Behaviour.h"
#include "engine/standins/popups/NativePopup.h"

#include <string_view>

namespace eng {
class Settings;
}

namespace PopupSettingKeys {
inline constexpr std::string_view googlePlayPrefix = "rateUsGooglePlayPrefix";  // + the application id
inline constexpr std::string_view amazonPrefix = "rateUsAmazonPrefix";          // + the application id
inline constexpr std::string_view knowAboutUrl = "knowAboutUrl";                // the dialog's web page
}  // namespace PopupSettingKeys

void declarePopupSettings(eng::Settings& settings);

// Asks for a rating 2 s after its scene starts (once "POP" is 1), tells the player once a run
// that there is no internet, and offers the know-about page; the answers are only logged.
class PopupView : public eng::Behaviour {
public:
    static inline bool internet = true;  // the no-connection message may still be shown this run

    void OnRatePopUp();
    void OnMessagePopUp();
    void OnDialogPopUp();
    void ShowRNow();
    void OnRateUSPopupComplete(eng::PopupOutcome outcome);
    void OnDialogPopupComplete(eng::PopupOutcome outcome);
    void OnMessagePopupComplete(eng::PopupOutcome outcome);

    void onEnabled() override;
    void onDisabled() override;
    void onStarted() override;
    void onUpdate() override;

    static void describe(eng::ClassInfo& c);

private:
    int rateListener_ = 0, dialogListener_ = 0, messageListener_ = 0;
};
