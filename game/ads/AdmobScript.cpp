#include "game/ads/AdmobScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/ads/AddIds.h"
#include "game/ads/AdSettings.h"
#include "game/ads/InterstitialNetwork.h"
#include "game/ads/MediationNetwork.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/shell/ProgressKeys.h"

namespace {
eng::PrefStore& store() { return eng::Prefs::get(); }
}  // namespace

AdmobScript::~AdmobScript() {
    // The run's adapter is gone: its class-wide ads belong to that run and go with it.
    if (instance.handle() == handle()) {
        instance = nullptr;
        bannerView.reset();
        interstitial.reset();
        reward = nullptr;
    }
}

void AdmobScript::onCreated() {
    if (AdmobScript* live = instance.get(); live && live != this) {
        engine().destroyImmediate(&object());
        return;
    }
    engine().keepAcrossLoads(&object());
    instance = this;
    reward = RewardBasedVideoAd::Instance();
}

void AdmobScript::onStarted() {
    RequestInterstitial();
    store().write(ProgressKeys::PAK, 0);
}

void AdmobScript::RequestInterstitial() {
    const std::string& unit =
        store().read(ProgressKeys::AmazonAds) != 0 ? AddIds::AdmobInterstitialId_Amazon() : AddIds::AdmobInterstitialId();
    interstitial = InterstitialAd::create(unit);
    interstitial->loadAd(AdRequest{});
    eng::Ref<AdmobScript> self(this);
    auto bind = [self](void (AdmobScript::*listener)(InterstitialAd&, const std::string&)) {
        return [self, listener](InterstitialAd& sender, const std::string& message) {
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

void AdmobScript::showInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        // One that could not be shown (another ad is up) stays loaded for the next show.
        if (!interstitial->isLoaded()) RequestInterstitial();
        return;
    }
    if (store().read(ProgressKeys::POP) != 1) return;
    if (MediationNetwork::isRewardedVideoAvailable()) {
        MediationNetwork::showRewardedVideo();
        return;
    }
    if (InterstitialNetwork::isRewardedInterstitialReady()) {
        InterstitialNetwork::showRewardedInterstitial();
        if (!InterstitialNetwork::isRewardedInterstitialReady()) InterstitialNetwork::loadRewardedInterstitial();
        return;
    }
    if (InterstitialNetwork::isInterstitialPreloaded()) {
        InterstitialNetwork::showInterstitial();
        return;
    }
    VideoAdsHelper::ShowAd("rewardedVideo");
}

void AdmobScript::showInterstitial_Amazon() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        if (!interstitial->isLoaded()) RequestInterstitial();
    }
}

AdRequest AdmobScript::createAdRequest() const {
    const eng::Settings& settings = eng::Settings::get();
    return AdRequest::Builder()
        .addTestDevice("SIMULATOR")
        .addTestDevice(settings.getString(AdSettings::adTestDeviceId))
        .addKeyword("game")
        .setGender(AdRequest::Gender::Male)
        .setBirthday({1985, 1, 1})
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF")
        .build();
}

void AdmobScript::RequestRewardBasedVideo() {
    if (RewardBasedVideoAd* r = reward.get())
        r->loadAd(createAdRequest(), eng::Settings::get().getString(AdSettings::rewardedUnitId));
}

void AdmobScript::ShowRewardBasedVideo() {
    if (RewardBasedVideoAd* r = reward.get(); r && r->isLoaded()) {
        r->show();
        RequestRewardBasedVideo();
        return;
    }
    showInterstitial();
}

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
    if (store().read(ProgressKeys::PAK) != 1) return;
    if (bannerView) bannerView->hide();
    store().write(ProgressKeys::PAK, 0);
}

void AdmobScript::useBanner(std::shared_ptr<BannerView> view) {
    bannerView = std::move(view);
    bannerView->loadAd(AdRequest{});
    bannerView->show();
}

void AdmobScript::InitBannerTopLeft() {
    useBanner(BannerView::create(AddIds::AdmobBannerId(), AdSize::MediumRectangle(), AdPosition::TopRight));
}

void AdmobScript::InitBannerTopRight() {
    useBanner(BannerView::create(AddIds::AdmobBannerId(), AdSize::SmartBanner(), AdPosition::TopRight));
}

void AdmobScript::InitBannerTopCenter() {
    const int size = store().read(ProgressKeys::banner);
    if (size == 1 || size == 2) {
        useBanner(BannerView::create(AddIds::AdmobBannerId(), size == 1 ? AdSize::SmartBanner() : AdSize::Banner(),
                                     AdPosition::Top));
    } else if (bannerView) {
        bannerView->loadAd(AdRequest{});
        bannerView->show();
    }
}

void AdmobScript::InitBannerBottomLeft() {
    const int y = eng::Device::current().screenSize().height / 9;
    useBanner(BannerView::create(AddIds::AdmobBannerId(), AdSize::MediumRectangle(), 5, y));
}

void AdmobScript::InitBannerBottomRight() {
    useBanner(BannerView::create(AddIds::AdmobBannerId(), AdSize::SmartBanner(), AdPosition::BottomRight));
}

void AdmobScript::InitBannerBottomCenter() {
    useBanner(BannerView::create(AddIds::AdmobBannerId(), AdSize::SmartBanner(), AdPosition::Bottom));
}

// The network's own log lines name the adapter class first, then the event.
void AdmobScript::_interstitial_OnAdClosed(InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnCloseAd() was fired ");
}
void AdmobScript::_interstitial_OnAdFailedToLoad(InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdFailedToLoad() was fired ");
}
void AdmobScript::_interstitial_OnAdLeavingApplication(InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdLeavingApplication() was fired ");
}
void AdmobScript::_interstitial_OnAdLoaded(InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdLoaded() was fired ");
}
void AdmobScript::_interstitial_OnAdOpening(InterstitialAd&, const std::string&) {
    eng::Log::info(className() + "- OnAdOpening() was fired ");
}

void AdmobScript::describe(eng::ClassInfo& c) {
    c.name = "AdmobScript";
    c.operations.add("showInterstitial", &AdmobScript::showInterstitial);
    c.operations.add("showInterstitial_Amazon", &AdmobScript::showInterstitial_Amazon);
    c.operations.add("RequestInterstitial", &AdmobScript::RequestInterstitial);
    c.operations.add("initAdmob", &AdmobScript::initAdmob);
    c.operations.add("RequestRewardBasedVideo", &AdmobScript::RequestRewardBasedVideo);
    c.operations.add("ShowRewardBasedVideo", &AdmobScript::ShowRewardBasedVideo);
}
