/*
 * Turns the screens' ad and link requests into calls on the adapter, the banner plugin, the
 * mediation network, the video helper or the URL opener. Switches are read from the progress store
 * on each request, so a changed value takes effect at the next call. Screens outside this folder
 * come in through facade(), whose object forwards to the same static methods. Links share one path
 * that puts up a notice when opening fails.
 */
#include "game/ads/AddsCalling.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/net/UrlOpener.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/standins/ads/AdNetworkHost.h"
#include "engine/standins/ads/BannerPlugin.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/VideoAdsHelper.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"
#include "game/core/ScreenLogger.h"

#include <algorithm>

namespace {
int read(std::string_view key) { return eng::runningServices().store().read(key); }

// Gives null when no adapter exists, after a warning that names the calling operation; callers
// test the result and drop the request.
AdmobScript* adapter(std::string_view operation) {
    AdmobScript* a = AdmobScript::instance.get();
    if (!a)
        eng::Log::warning("AddsCalling." + std::string(operation) +
                          ": no AdmobScript exists yet; the ad is skipped. Put one in the first scene");
    return a;
}

// A link that cannot be opened says so on screen for a few seconds (the opener's log line says
// why) instead of nothing visible happening.
void showLinkNotice() {
    eng::AdNetworkHost* host = eng::AdNetworkHost::get();
    if (!host) return;
    eng::Device::ScreenSize screen = eng::runningServices().device().screenSize();
    // At most 900 wide with 20 left free on either side: a 1920 wide screen gives w = 900 and x =
    // 510, an 800 wide one gives w = 760 and x = 20.
    const float w = std::min(900.0f, float(screen.width) - 40), h = 70;
    eng::Object* notice = host->addStrip(std::string(AddsCalling::linkNotice),
                                         {(float(screen.width) - w) / 2, float(screen.height) * 0.4f, w, h});
    if (!notice) return;
    notice->setName("LinkNotice");
    // The timer holds a Ref and looks the object up when it fires, because the notice may have
    // been destroyed before the delay is over.
    eng::Ref<eng::Object> ref = notice;
    host->after(AddsCalling::linkNoticeSeconds, [ref] {
        if (eng::Object* o = ref.get()) o->engine().destroy(o);
    });
}

// Whether the opener fails at once or only after it started, the player sees the notice.
void openLink(const std::string& url) {
    // open() returning false covers the immediate failure, the callback the later one.
    if (!eng::runningServices().urls().open(url, showLinkNotice)) showLinkNotice();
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
    // One stateless object serves all callers and lives until the program ends, so the returned
    // reference can be kept.
    static Requests requests;
    return requests;
}

void AddsCalling::Show_Ads() {
    // The Amazon switch is tested first, so on that build the "Show_Ads" value has no effect.
    if (read(ProgressKeys::AmazonAds) != 0) return Amazon_Show_Ads();
    switch (read(ProgressKeys::Show_Ads)) {
        case 1:
            if (AdmobScript* a = adapter("Show_Ads")) a->showInterstitial();
            break;
        case 0: VideoAdsHelper::ShowAd("video"); break;
        // Values other than 0 and 1 show no ad.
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
    openLink(storePage(std::string(eng::Device::applicationId), read(ProgressKeys::AmazonAds) == 1));
    ScreenLogger::current().LogScreen("RU");
}

void AddsCalling::More_Games() {
    // The Amazon build opens its own store page here, and Show_Rating then logs the "RU" screen as
    // well.
    if (read(ProgressKeys::AmazonAds) != 0) return Show_Rating();
    openLink(AddIds::MoreGamesURL());
}

void AddsCalling::Open_PrivacyPolicy() {
    openLink(eng::runningServices().settings().getString(AdSettings::privacyPolicyURL));
}

void AddsCalling::Top_Banner() { AdmobScript::BannerTC(); }

void AddsCalling::Pannels_Banner() {
    // Until "POP" is 1 a panel gets no banner; the same switch gates the fallback chain in
    // AdmobScript::showInterstitial.
    if (read(ProgressKeys::POP) != 1) return;
    if (eng::BannerPlugin* plugin = eng::BannerPlugin::Instance())
        plugin->showBannerRelative(AddIds::AdmobNativeBannerId(), eng::PluginAdSize::of(290, 240),
                                   eng::BannerPlugin::MIDDLE_LEFT, 0, "defaultBanner");
}

// Hidee acts on the adapter's banner while "PAK" is 1; the mediation banner is hidden in either
// case. With "banner" at 0, Admob_Banner_Failed returns early and Top_Banner no longer creates a
// new view.
void AddsCalling::Remove_Banner() {
    AdmobScript::Hidee();
    eng::MediationNetwork::hideBanner();
    eng::runningServices().store().write(ProgressKeys::banner, 0);
}

// Reached from the callback that AdmobScript::useBanner sets. It leaves "banner" unchanged, so a
// later Top_Banner can try the same size again.
void AddsCalling::Admob_Banner_Failed() {
    if (read(ProgressKeys::banner) == 0) return;
    AdmobScript::Hidee();
    eng::MediationNetwork::hideBanner();
}
