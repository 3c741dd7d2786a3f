#pragma once
#include "engine/core/Behaviour.h"
#include "engine/standins/ads/BannerPlugin.h"

#include <string>

// Initialises the banner plugin when it starts and logs the plugin's events. Kept across loads.
class AdmobNative : public eng::Behaviour {
public:
    eng::Ref<eng::BannerPlugin> plugin;  // the plugin's instance, once initialised

    void onCreated() override;
    void onStarted() override;  // initAdmob
    void initAdmob();

    void onBannerEvent(const std::string& eventName, const std::string& msg);
    void onInterstitialEvent(const std::string& eventName, const std::string& msg);  // shows a loaded one
    void onRewardedVideoEvent(const std::string& eventName, const std::string& msg);
    void onNativeBannerEvent(const std::string& eventName, const std::string& msg);

    static void describe(eng::ClassInfo& c);
};
