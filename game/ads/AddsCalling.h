#pragma once
#include "game/core/AdFacade.h"

#include <string>
#include <string_view>

// The ad facade that every screen calls. It holds no state: each decision reads the progress
// store's switches at the moment of the call and goes to the adapter or the video ad helper.
// Nothing comes back to the caller; a call before the adapter exists skips the ad.
class AddsCalling {
public:
    static void Show_Ads();           // an interstitial from the source "Show_Ads" selects
    static void Show_Rewarded_Ads();  // served by the interstitial path
    static void Amazon_Show_Ads();    // the primary interstitial only, no fallback
    static void Show_Rating();        // this application's store page; analytics screen "RU"
    static void More_Games();         // the maker's developer page (the rating page on Amazon)
    static void Open_PrivacyPolicy();
    static void Top_Banner();           // primary-network banner at the top centre
    static void Pannels_Banner();       // banner plugin banner beside a panel, once "POP" is 1
    static void Remove_Banner();        // hides the banners; "banner" := 0
    static void Admob_Banner_Failed();  // a primary-network banner failed to load

    // These requests as the AdFacade that the folders outside ads/ call.
    static AdFacade& facade();

    // The store page of an application id: Amazon's app link or the Google Play details page.
    static std::string storePage(const std::string& applicationId, bool amazon);

    // Shown over the game when a link cannot be opened on this machine.
    static constexpr std::string_view linkNotice = "This link cannot be opened on this computer";
    static constexpr double linkNoticeSeconds = 4;  // real seconds
};
