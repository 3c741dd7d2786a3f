/*
 * Connects the view to the engine's native popups. Showing is triggered by a delayed call after
 * start, by a connectivity test on update, or by the operations registered in `describe`; answers
 * come back through listeners held while the view is enabled. Values in the store decide whether
 * the delayed rating popup appears and which shop its link leads to, while the link prefixes come
 * from the settings.
 */
#include "game/popups/PopupView.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/core/ScreenLogger.h"

void declarePopupSettings(eng::Settings& settings) {
    settings.declareString(std::string(PopupSettingKeys::googlePlayPrefix),
                           "https://play.google.com/store/apps/details?id=");
    settings.declareString(std::string(PopupSettingKeys::amazonPrefix), "amzn://apps/android?p=");
    settings.declareString(std::string(PopupSettingKeys::knowAboutUrl), "https://www.pellworth.example/");
}

void PopupView::onEnabled() {
    eng::NativePopup* popups = eng::NativePopup::get(engine());
    eng::Ref<PopupView> self = this;
    // Through a weak reference: an answer that comes after this view is gone changes nothing.
    auto forward = [self](void (PopupView::*handler)(eng::PopupOutcome)) {
        return [self, handler](eng::PopupOutcome outcome) {
            if (PopupView* v = self.get()) (v->*handler)(outcome);
        };
    };
    // Each kind gets its own listener, and the ids are kept because onDisabled needs them to take
    // these same listeners off again.
    rateListener_ = popups->addListener(eng::NativePopup::Kind::Rate, forward(&PopupView::OnRateUSPopupComplete));
    dialogListener_ = popups->addListener(eng::NativePopup::Kind::Dialog, forward(&PopupView::OnDialogPopupComplete));
    messageListener_ =
        popups->addListener(eng::NativePopup::Kind::Message, forward(&PopupView::OnMessagePopupComplete));
}

// Mirrors onEnabled: the ids are given back and zeroed, so that enabling the view again registers
// one fresh set and an answer is not handled twice.
void PopupView::onDisabled() {
    eng::NativePopup* popups = eng::NativePopup::get(engine());
    for (int id : {rateListener_, dialogListener_, messageListener_}) popups->removeListener(id);
    rateListener_ = dialogListener_ = messageListener_ = 0;
}

// The call is made by name, so this string must stay equal to the one `describe` registers for
// ShowRNow.
void PopupView::onStarted() { invoke("ShowRNow", 2); }

void PopupView::onUpdate() {
    // The flag is tested first, so once the message has been shown the device is no longer asked.
    // It is static, so a new view in a later scene stays silent too.
    if (internet && !services().device().networkReachable()) {
        OnMessagePopUp();
        internet = false;
    }
}

void PopupView::ShowRNow() {
    // Any value of "POP" other than 1 leaves the popup unshown, and the test is not repeated after
    // this one delayed call.
    if (services().store().read("POP") == 1) OnRatePopUp();
}

void PopupView::OnRatePopUp() {
    const eng::Settings& settings = services().settings();
    const bool amazon = services().store().read("AmazonAds") == 1;
    // The application id is appended with nothing in between, so a configured prefix must run
    // right up to where the id begins.
    std::string link =
        settings.getString(amazon ? PopupSettingKeys::amazonPrefix : PopupSettingKeys::googlePlayPrefix) +
        std::string(eng::Device::applicationId);
    eng::NativePopup::get(engine())->showRatePopup(
        "Like this game?", "Please take a moment to rate it. Thanks for your support!", "Rate Now", "Later", "", link);
    ScreenLogger::current().LogScreen("RUR");
}

void PopupView::OnMessagePopUp() {
    eng::NativePopup::get(engine())->showMessage("No Internet!", "Please connect to internet and try again.", "Retry");
}

void PopupView::OnDialogPopUp() {
    eng::NativePopup::get(engine())->showDialog("Pellworth", "Do you wants to know about Pellworth", "Yes", "No",
                                                services().settings().getString(PopupSettingKeys::knowAboutUrl));
}

void PopupView::OnRateUSPopupComplete(eng::PopupOutcome outcome) {
    switch (outcome) {
        case eng::PopupOutcome::Rated: eng::Log::info("Rate Button pressed"); break;
        case eng::PopupOutcome::Remind: eng::Log::info("Remind Button pressed"); break;
        case eng::PopupOutcome::Declined: eng::Log::info("Declined Button pressed"); break;
        // Outcomes that belong to the other popup kinds, such as Yes and No, are ignored here.
        default: break;
    }
}

void PopupView::OnDialogPopupComplete(eng::PopupOutcome outcome) {
    if (outcome == eng::PopupOutcome::Yes) eng::Log::info("Yes button pressed");
    if (outcome == eng::PopupOutcome::No) eng::Log::info("No button pressed");
}

// The outcome is not looked at: whatever ends the message gives the same log line.
void PopupView::OnMessagePopupComplete(eng::PopupOutcome) { eng::Log::info("Ok button Clicked"); }

void PopupView::describe(eng::ClassInfo& c) {
    c.name = "PopupView";
    c.operations.add("OnRatePopUp", &PopupView::OnRatePopUp);
    c.operations.add("OnMessagePopUp", &PopupView::OnMessagePopUp);
    c.operations.add("OnDialogPopUp", &PopupView::OnDialogPopUp);
    c.operations.add("ShowRNow", &PopupView::ShowRNow);
}
