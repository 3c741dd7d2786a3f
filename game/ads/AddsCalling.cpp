#include "game/ads/AddsCalling.h"

#include "engine/core/Log.h"
#include "engine/net/UrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/core/AddIds.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdmobScript.h"
#include "engine/standins/ads/BannerPlugin.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/core/ScreenLogger.h"
#include "game/core/ProgressKeys.h"

namespace {
int read(std::string_view key) { return eng::Prefs::get().read(key); }

AdmobScript* adapter(std::string_view operation) {
    AdmobScript* a = AdmobScript::instance.get();
    if (!a)
        eng::Log::warning("AddsCalling." + std::string(operation) +
                          ": no AdmobScript exists yet; the ad is skipped. Put one in the first scene");
    return a;
}
}  // namespace

AdFacade& AddsCalling::facade() {
    struct Requests : AdFacade {
        void Show_Ads() override { AddsCalling::Show_Ads(); }
        void Show_Rewarded_Ads() override { AddsCalling::Show_Rewarded_Ads(); }
        void Show_Rating() override { AddsCalling::Show_Rating(); }
        void More_Games() override { AddsCalling::More_Games(); }
        void Open_PrivacyPolicy() override { AddsCalling::Open_PrivacyPolicy(); }
    };
    static Requests requests;
    return requests;
}

void AddsCalling::Show_Ads() {
    if (read(ProgressKeys::AmazonAds) != 0) return Amazon_Show_Ads();
    switch (read(ProgressKeys::Show_Ads)) {
        case 1:
            if (AdmobScript* a = adapter("Show_Ads")) a->showInterstitial();
            break;
        case 0: VideoAdsHelper::ShowAd("video"); break;
        default: break;
    }
}

void AddsCalling::Show_Rewarded_Ads() {
    if (read(ProgressKeys::AmazonAds) != 0) return Amazon_Show_Ads();
    if (AdmobScript* a = adapter("Show_Rewarded_Ads")) a->showInterstitial();
}

void AddsCalling::Amazon_Show_Ads() {
    if (AdmobScript* a = adapter("Amazon_Show_Ads")) a->showInterstitial_Amazon();
}

std::string AddsCalling::storePage(const std::string& applicationId, bool amazon) {
    return amazon ? "amzn://apps/android?p=" + applicationId
                  : "https://play.google.com/store/apps/details?id=" + applicationId;
}

void AddsCalling::Show_Rating() {
    eng::Urls::get().open(storePage(std::string(eng::Device::applicationId), read(ProgressKeys::AmazonAds) == 1));
    ScreenLogger::current().LogScreen("RU");
}

void AddsCalling::More_Games() {
    if (read(ProgressKeys::AmazonAds) != 0) return Show_Rating();
    eng::Urls::get().open(AddIds::MoreGamesURL());
}

void AddsCalling::Open_PrivacyPolicy() {
    eng::Urls::get().open(eng::Settings::get().getString(AdSettings::privacyPolicyURL));
}

void AddsCalling::Top_Banner() { AdmobScript::BannerTC(); }

void AddsCalling::Pannels_Banner() {
    if (read(ProgressKeys::POP) != 1) return;
    if (eng::BannerPlugin* plugin = eng::BannerPlugin::Instance())
        plugin->showBannerRelative(AddIds::AdmobNativeBannerId(), eng::PluginAdSize::of(290, 240), eng::BannerPlugin::MIDDLE_LEFT,
                                   0, "defaultBanner");
}

void AddsCalling::Remove_Banner() {
    AdmobScript::Hidee();
    eng::MediationNetwork::hideBanner();
    eng::Prefs::get().write(ProgressKeys::banner, 0);
}

void AddsCalling::Admob_Banner_Failed() {
    if (read(ProgressKeys::banner) == 0) return;
    AdmobScript::Hidee();
    eng::MediationNetwork::hideBanner();
}
