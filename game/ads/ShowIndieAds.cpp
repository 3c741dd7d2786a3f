/*
 * Draws a column of test buttons, and a press fires its ad request within the same GUI pass. The
 * Admob, video and facade buttons go through the game's own wrappers, while the interstitial and
 * mediation buttons call the networks directly and so test readiness here. The class keeps no
 * state between passes.
 */
#include "game/ads/ShowIndieAds.h"

#include "engine/core/Engine.h"
#include "engine/standins/ads/InterstitialNetwork.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "engine/standins/ads/StandInNetwork.h"
#include "engine/ui/Gui.h"
#include "game/ads/AddsCalling.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/ShowGameAds.h"
#include "game/ads/VideoAdsHelper.h"

void ShowIndieAds::onGui() {
    if (eng::Gui::button({700, 75, 500, 70}, "Show_Admob")) {
        // The instance may be empty, and the press then does nothing.
        if (AdmobScript* a = AdmobScript::instance.get()) a->showInterstitial();
    }
    if (eng::Gui::button({700, 150, 500, 70}, eng::AdNetworks::video().displayName())) VideoAdsHelper::ShowAd();
    if (eng::Gui::button({700, 300, 500, 70}, eng::AdNetworks::interstitial().displayName())) {
        // A ready rewarded interstitial wins over a preloaded plain one, and showing it also
        // requests the next. With neither ready the press does nothing.
        if (eng::InterstitialNetwork::isRewardedInterstitialReady()) {
            eng::InterstitialNetwork::showRewardedInterstitial();
            eng::InterstitialNetwork::loadRewardedInterstitial();
        } else if (eng::InterstitialNetwork::isInterstitialPreloaded()) {
            eng::InterstitialNetwork::showInterstitial();
        }
    }
    if (eng::Gui::button({700, 375, 500, 70}, "Show_Banners")) {
        AdmobScript::BannerBC();
        AddsCalling::Pannels_Banner();
    }
    if (eng::Gui::button({700, 525, 500, 70}, eng::AdNetworks::mediation().displayName())) {
        if (eng::MediationNetwork::isRewardedVideoAvailable()) eng::MediationNetwork::showRewardedVideo();
        // The banner is loaded and displayed on each press, whether or not a rewarded video was
        // available.
        eng::MediationNetwork::loadBanner(eng::MediationNetwork::BannerSize::Banner,
                                          eng::MediationNetwork::BannerPosition::Top);
        eng::MediationNetwork::displayBanner();
    }
    if (eng::Gui::button({700, 600, 500, 70}, "Show_AdC_Amazon")) AddsCalling::Amazon_Show_Ads();
    if (eng::Gui::button({700, 675, 500, 70}, "Load_FB_Native_Scene")) loadNativeAdScene(engine());
}

void ShowIndieAds::describe(eng::ClassInfo& c) { c.name = "ShowIndieAds"; }
