#include "game/ads/Adds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/ads/AddIds.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdmobScript.h"
#include "game/ads/InterstitialNetwork.h"
#include "game/ads/MediationNetwork.h"
#include "game/shell/ProgressKeys.h"

void Adds::onCreated() {
    eng::PrefStore& store = services().store();
    store.write(ProgressKeys::banner, SmartBanner ? 1 : TopBanner ? 2 : 0);
    MediationNetwork::init(AddIds::Appkey());
    MediationNetwork::loadInterstitial();
    store.write(ProgressKeys::AmazonAds, IsAmazon ? 1 : 0);
    store.write(ProgressKeys::Show_Ads, 1);
}

void Adds::onStarted() {
    engine().keepAcrossLoads(&object());
    services().device().setKeepAwake(true);
    InterstitialNetwork::setSdkKey(services().settings().getString(AdSettings::interstitialSdkKey));
    InterstitialNetwork::initialize();
    InterstitialNetwork::preloadInterstitial();
    InterstitialNetwork::loadRewardedInterstitial();
    if (AdmobScript* adapter = AdmobScript::instance.get())
        adapter->RequestInterstitial();
    else
        eng::Log::warning("Adds: no AdmobScript exists; the start-up interstitial request is skipped");
}

void Adds::describe(eng::ClassInfo& c) { c.name = "Adds"; }
