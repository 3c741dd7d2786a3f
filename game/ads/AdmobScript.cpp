/*
 * Keeps the primary network's current interstitial, banner and rewarded video in class-wide slots,
 * so the static banner calls work without an adapter object. An interstitial is requested at start
 * and again after one has been shown; when none is ready, showInterstitial tries the other
 * networks in a fixed order. Banner calls pass through place(), which uses the stored "PAK" flag
 * to hide the old banner before the new one replaces it. A banner that fails to load reports back
 * through AddsCalling.
 */
#include "game/ads/AdmobScript.h"
#include "game/ads/AddsCalling.h"

#include "engine/core/Engine.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/standins/ads/InterstitialNetwork.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "game/ads/AdSettings.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"

namespace {
eng::PrefStore& store() { return eng::runningServices().store(); }
}  // namespace

// The handle comparison matters for a second copy that onCreated removes: its handle differs from
// the one in `instance`, so its destruction leaves the live adapter's ads alone.
AdmobScript::~AdmobScript() {
    // The run's adapter is gone: its class-wide ads belong to that run and go with it.
    if (instance.value().handle() == handle()) {
        instance = nullptr;
        bannerView = nullptr;
        interstitial = nullptr;
        reward = nullptr;
    }
}

void AdmobScript::onCreated() {
    if (AdmobScript* live = instance.get(); live && live != this) {
        // This destroys the object that the component itself belongs to, so the return must follow
        // at once and no member may be used afterwards.
        engine().destroyImmediate(&object());
        return;
    }
    engine().keepAcrossLoads(&object());
    instance = this;
    reward = eng::RewardBasedVideoAd::Instance();
}

void AdmobScript::onStarted() {
    RequestInterstitial();
    // Lowers the banner-shown flag, so the first placement after this does not try to hide an
    // earlier banner.
    store().write(ProgressKeys::PAK, 0);
}

void AdmobScript::RequestInterstitial() {
    // The unit is chosen at request time, so a change of "AmazonAds" applies from the next
    // request, not to an interstitial already loading.
    const std::string& unit = store().read(ProgressKeys::AmazonAds) != 0 ? AddIds::AdmobInterstitialId_Amazon()
                                                                         : AddIds::AdmobInterstitialId();
    // Overwrites the shared slot, giving up this class's hold on the previous interstitial, loaded
    // or not.
    interstitial = eng::InterstitialAd::create(unit);
    interstitial->loadAd(eng::AdRequest{});
    eng::Ref<AdmobScript> self(this);
    // Adapts a member function to the ad's event type. The ad is shared and may outlive the
    // adapter, so the closure looks the adapter up through a Ref and ignores the event if it is
    // gone.
    auto bind = [self](void (AdmobScript::*listener)(eng::InterstitialAd&, const std::string&)) {
        return [self, listener](eng::InterstitialAd& sender, const std::string& message) {
            if (AdmobScript* a = self.get()) (a->*listener)(sender, message);
        };
    };
    interstitial->OnAdClosed.add(bind(&AdmobScript::_interstitial_OnAdClosed));
    interstitial->OnAdFailedToLoad.add(bind(&AdmobScript::_interstitial_OnAdFailedToLoad));
    interstitial->OnAdLeavingApplication.add(bind(&AdmobScript::_interstitial_OnAdLeavingApplication));
    interstitial->OnAdLoaded.add(bind(&AdmobScript::_interstitial_OnAdLoaded));
    interstitial->OnAdOpening.add(bind(&AdmobScript::_interstitial_OnAdOpening));
}

void AdmobScript::initAdmob() { RequestInterstitial(); }

// Shows the first ad that is ready, in this order: own interstitial, mediation rewarded video,
// rewarded interstitial, preloaded interstitial, video helper. Every branch but the last returns,
// so at most one source is asked to show per call.
void AdmobScript::showInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        // One that could not be shown (another ad is up) stays loaded for the next show.
        if (!interstitial->isLoaded()) RequestInterstitial();
        return;
    }
    // Everything below is fallback. While "POP" is not 1, a call with no loaded interstitial shows
    // nothing, and it does not request a new one either.
    if (store().read(ProgressKeys::POP) != 1) return;
    if (eng::MediationNetwork::isRewardedVideoAvailable()) {
        eng::MediationNetwork::showRewardedVideo();
        return;
    }
    if (eng::InterstitialNetwork::isRewardedInterstitialReady()) {
        eng::InterstitialNetwork::showRewardedInterstitial();
        // The ready state is read again after the show: a used-up ad is replaced by a new load,
        // while one that is still ready is kept.
        if (!eng::InterstitialNetwork::isRewardedInterstitialReady())
            eng::InterstitialNetwork::loadRewardedInterstitial();
        return;
    }
    if (eng::InterstitialNetwork::isInterstitialPreloaded()) {
        eng::InterstitialNetwork::showInterstitial();
        return;
    }
    VideoAdsHelper::ShowAd("rewardedVideo");
}

// Same show and reload step as showInterstitial, but without the fallback chain, so the other
// networks are not tried on this path.
void AdmobScript::showInterstitial_Amazon() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        if (!interstitial->isLoaded()) RequestInterstitial();
    }
}

// Used for the rewarded video; interstitials and banners load with an empty AdRequest instead.
eng::AdRequest AdmobScript::createAdRequest() const {
    const eng::Settings& settings = eng::runningServices().settings();
    return eng::AdRequest::Builder()
        .addTestDevice("SIMULATOR")
        .addTestDevice(settings.getString(AdSettings::adTestDeviceId))
        .addKeyword("game")
        .setGender(eng::AdRequest::Gender::Male)
        .setBirthday({1985, 1, 1})
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF")
        .build();
}

void AdmobScript::RequestRewardBasedVideo() {
    if (eng::RewardBasedVideoAd* r = reward.get())
        r->loadAd(createAdRequest(), eng::runningServices().settings().getString(AdSettings::rewardedUnitId));
}

void AdmobScript::ShowRewardBasedVideo() {
    // Checks both that the Ref still resolves and that a video is loaded; if either fails, the
    // call falls through to showInterstitial and its fallback chain.
    if (eng::RewardBasedVideoAd* r = reward.get(); r && r->isLoaded()) {
        r->show();
        // The next video is requested straight after the show, without checking the loaded state
        // again.
        RequestRewardBasedVideo();
        return;
    }
    showInterstitial();
}

// Hiding must come before init: useBanner overwrites `bannerView`, and the old view could then no
// longer be hidden from here. For example, BannerTR followed by BannerBC finds "PAK" at 1, hides
// the first view and drops the flag to 0, creates the bottom one and raises the flag to 1 again.
void AdmobScript::place(void (*init)()) {
    if (store().read(ProgressKeys::PAK) == 1) Hidee();
    init();
    store().write(ProgressKeys::PAK, 1);
}

void AdmobScript::BannerTL() { place(&InitBannerTopLeft); }
void AdmobScript::BannerTR() { place(&InitBannerTopRight); }
void AdmobScript::BannerTC() { place(&InitBannerTopCenter); }
void AdmobScript::BannerBL() { place(&InitBannerBottomLeft); }
void AdmobScript::BannerBR() { place(&InitBannerBottomRight); }
void AdmobScript::BannerBC() { place(&InitBannerBottomCenter); }

void AdmobScript::Hidee() {
    // With the flag down this is a no-op, so repeated calls and calls before the first banner do
    // nothing.
    if (store().read(ProgressKeys::PAK) != 1) return;
    if (bannerView) bannerView->hide();
    store().write(ProgressKeys::PAK, 0);
}

// Makes the view the current banner, then loads and shows it. The view must not be null, as it is
// used without a test.
void AdmobScript::useBanner(std::shared_ptr<eng::BannerView> view) {
    bannerView = std::move(view);
    // Set before loadAd, so a failure during the load already finds its handler.
    bannerView->afterFailedToLoad = [] { AddsCalling::Admob_Banner_Failed(); };
    bannerView->loadAd(eng::AdRequest{});
    bannerView->show();
}

void AdmobScript::InitBannerTopLeft() {
    useBanner(
        eng::BannerView::create(AddIds::AdmobBannerId(), eng::AdSize::MediumRectangle(), eng::AdPosition::TopRight));
}

void AdmobScript::InitBannerTopRight() {
    useBanner(eng::BannerView::create(AddIds::AdmobBannerId(), eng::AdSize::SmartBanner(), eng::AdPosition::TopRight));
}

void AdmobScript::InitBannerTopCenter() {
    // The size comes from the "banner" switch that Adds writes at start-up and
    // AddsCalling::Remove_Banner sets to 0.
    const int size = store().read(ProgressKeys::banner);
    if (size == 1 || size == 2) {
        useBanner(eng::BannerView::create(AddIds::AdmobBannerId(),
                                          size == 1 ? eng::AdSize::SmartBanner() : eng::AdSize::Banner(),
                                          eng::AdPosition::Top));
    } else if (bannerView) {
        // With no size chosen, the banner placed last is loaded and shown again in its own size
        // and position; if there has been none, nothing appears.
        bannerView->loadAd(eng::AdRequest{});
        bannerView->show();
    }
}

void AdmobScript::InitBannerBottomLeft() {
    // Integer division drops the remainder: a height of 1080 gives y = 120, and 1000 gives 111.
    const int y = eng::runningServices().device().screenSize().height / 9;
    useBanner(eng::BannerView::create(AddIds::AdmobBannerId(), eng::AdSize::MediumRectangle(), 5, y));
}

void AdmobScript::InitBannerBottomRight() {
    useBanner(
        eng::BannerView::create(AddIds::AdmobBannerId(), eng::AdSize::SmartBanner(), eng::AdPosition::BottomRight));
}

void AdmobScript::InitBannerBottomCenter() {
    useBanner(eng::BannerView::create(AddIds::AdmobBannerId(), eng::AdSize::SmartBanner(), eng::AdPosition::Bottom));
}

// The network's own log lines name the adapter class first, then the event.
void AdmobScript::_interstitial_OnAdClosed(eng::InterstitialAd&, const std::string&) {
    // The five interstitial handlers write a log line and change no state; the replacement ad is
    // requested in the show methods, not on close.
    eng::Log::info(className() + "- OnCloseAd() was fired ");
}
void AdmobScript::_interstitial_OnAdFailedToLoad(eng::InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdFailedToLoad() was fired ");
}
void AdmobScript::_interstitial_OnAdLeavingApplication(eng::InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdLeavingApplication() was fired ");
}
void AdmobScript::_interstitial_OnAdLoaded(eng::InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdLoaded() was fired ");
}
void AdmobScript::_interstitial_OnAdOpening(eng::InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdOpening() was fired ");
}

// Registers the interstitial and rewarded video methods as operations by name; the static banner
// placements are not among them.
void AdmobScript::describe(eng::ClassInfo& c) {
    c.name = "AdmobScript";
    c.operations.add("showInterstitial", &AdmobScript::showInterstitial);
    c.operations.add("showInterstitial_Amazon", &AdmobScript::showInterstitial_Amazon);
    c.operations.add("RequestInterstitial", &AdmobScript::RequestInterstitial);
    c.operations.add("initAdmob", &AdmobScript::initAdmob);
    c.operations.add("RequestRewardBasedVideo", &AdmobScript::RequestRewardBasedVideo);
    c.operations.add("ShowRewardBasedVideo", &AdmobScript::ShowRewardBasedVideo);
}
