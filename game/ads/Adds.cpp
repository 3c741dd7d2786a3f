/*
 * Runs the ad start-up in two steps. Creation stores the switches that AddsCalling and AdmobScript
 * read later and starts the mediation network; the start step sets up the interstitial network and
 * asks the adapter for its first interstitial.
 */
#include "game/ads/Adds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/platform/Device.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/standins/ads/InterstitialNetwork.h"
#include "engine/standins/ads/MediationNetwork.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdmobScript.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"

void Adds::onCreated() {
    eng::PrefStore& store = services().store();
    // The smart size wins: both flags set store 1, TopBanner alone stores 2, neither stores 0.
    store.write(ProgressKeys::banner, SmartBanner ? 1 : TopBanner ? 2 : 0);
    eng::MediationNetwork::init(AddIds::Appkey());
    eng::MediationNetwork::loadInterstitial();
    store.write(ProgressKeys::AmazonAds, IsAmazon ? 1 : 0);
    // With 1 AddsCalling::Show_Ads goes to the adapter; 0 would pick VideoAdsHelper.
    store.write(ProgressKeys::Show_Ads, 1);
}

void Adds::onStarted() {
    engine().keepAcrossLoads(&object());
    services().device().setKeepAwake(true);
    // The key goes in before initialize, and both load requests come after it.
    eng::InterstitialNetwork::setSdkKey(services().settings().getString(AdSettings::interstitialSdkKey));
    eng::InterstitialNetwork::initialize();
    eng::InterstitialNetwork::preloadInterstitial();
    eng::InterstitialNetwork::loadRewardedInterstitial();
    if (AdmobScript* adapter = AdmobScript::instance.get())
        adapter->RequestInterstitial();
    else
        eng::Log::warning("Adds: no AdmobScript exists; the start-up interstitial request is skipped");
}

void Adds::describe(eng::ClassInfo& c) { c.name = "Adds"; }
