/*
 * Connects the banner plugin's four event streams to this component and then initialises the
 * plugin. Events arrive as a name and a message and are written to the log; a loaded interstitial
 * is also shown at once. The object is kept across scene loads so that it stays there to receive
 * them.
 */
#include "game/ads/AdmobNative.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void AdmobNative::onCreated() { engine().keepAcrossLoads(&object()); }

void AdmobNative::onStarted() { initAdmob(); }

void AdmobNative::initAdmob() {
    eng::BannerPlugin* p = eng::BannerPlugin::Instance();
    // Without a plugin instance nothing is bound and `plugin` stays as it was.
    if (!p) return;
    plugin = p;
    eng::Ref<AdmobNative> self(this);
    // Wraps a member function as a plugin listener. The closure carries a Ref instead of `this`,
    // so an event that arrives after the component is gone is dropped.
    auto bind = [self](void (AdmobNative::*listener)(const std::string&, const std::string&)) {
        return [self, listener](const std::string& eventName, const std::string& msg) {
            if (AdmobNative* a = self.get()) (a->*listener)(eventName, msg);
        };
    };
    p->addBannerListener(bind(&AdmobNative::onBannerEvent));
    p->addInterstitialListener(bind(&AdmobNative::onInterstitialEvent));
    p->addRewardedVideoListener(bind(&AdmobNative::onRewardedVideoEvent));
    p->addNativeBannerListener(bind(&AdmobNative::onNativeBannerEvent));
    // Initialised last, so events raised during initialisation already find their listeners.
    p->initialize({});
}

void AdmobNative::onInterstitialEvent(const std::string& eventName, const std::string& msg) {
    eng::Log::info("handler onAdmobEvent---" + eventName + "   " + msg);
    // Other interstitial events end at the log line above.
    if (eventName == eng::BannerPlugin::onAdLoaded)
        if (eng::BannerPlugin* p = plugin.get()) p->showInterstitial();
}

void AdmobNative::onBannerEvent(const std::string& eventName, const std::string& msg) {
    eng::Log::info("handler onAdmobBannerEvent---" + eventName + "   " + msg);
}

void AdmobNative::onRewardedVideoEvent(const std::string& eventName, const std::string& msg) {
    eng::Log::info("handler onRewardedVideoEvent---" + eventName + "  rewarded: " + msg);
}

void AdmobNative::onNativeBannerEvent(const std::string& eventName, const std::string& msg) {
    eng::Log::info("handler onAdmobNativeBannerEvent---" + eventName + "   " + msg);
}

void AdmobNative::describe(eng::ClassInfo& c) {
    c.name = "AdmobNative";
    c.operations.add("initAdmob", &AdmobNative::initAdmob);
}
