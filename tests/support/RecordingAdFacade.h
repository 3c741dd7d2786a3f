#pragma once
#include "engine/core/Instance.h"
#include "engine/core/Services.h"
#include "engine/core/Trace.h"
#include "game/core/AdFacade.h"

#include <string_view>

namespace testsupport {

// The ad requests that screens and controllers make, seen at the facade they call: each becomes a
// trace event "ad_request" naming its operation, then goes on to the real facade. Kept in the
// trace, the requests come in order with everything else and go when a test clears the trace.
class RecordingAdFacade : public AdFacade {
public:
    explicit RecordingAdFacade(AdFacade& next) : next_(next) {}

    void Show_Ads() override { pass("Show_Ads", &AdFacade::Show_Ads); }
    void Show_Rewarded_Ads() override { pass("Show_Rewarded_Ads", &AdFacade::Show_Rewarded_Ads); }
    void Show_Rating() override { pass("Show_Rating", &AdFacade::Show_Rating); }
    void More_Games() override { pass("More_Games", &AdFacade::More_Games); }
    void Open_PrivacyPolicy() override { pass("Open_PrivacyPolicy", &AdFacade::Open_PrivacyPolicy); }

private:
    void pass(std::string_view operation, void (AdFacade::*request)()) {
        eng::runningServices().trace().emit("ad_request", {{"op", operation}});
        (next_.*request)();
    }

    AdFacade& next_;
};

}  // namespace testsupport
