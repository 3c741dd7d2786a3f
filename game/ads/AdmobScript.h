#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"
#include "engine/standins/ads/AdRequest.h"
#include "engine/standins/ads/BannerView.h"
#include "engine/standins/ads/InterstitialAd.h"
#include "engine/standins/ads/RewardBasedVideoAd.h"

#include <memory>
#include <string>

// The adapter between the ad facade and the primary ad network: one current interstitial, one
// current banner view in six placements, a new interstitial after each one shown, and, when none
// is loaded, the fallback chain over the other networks. One per run, kept across scene loads.
class AdmobScript : public eng::Behaviour {
public:
    static inline eng::Instance<eng::Ref<AdmobScript>> instance;
    static inline eng::Instance<std::shared_ptr<eng::BannerView>> bannerView;        // the banner placed last
    static inline eng::Instance<std::shared_ptr<eng::InterstitialAd>> interstitial;  // the interstitial requested last
    static inline eng::Instance<eng::Ref<eng::RewardBasedVideoAd>> reward;  // the network's single rewarded video

    ~AdmobScript() override;

    void onCreated() override;  // claims `instance`, or removes a second copy's object
    void onStarted() override;  // RequestInterstitial, then "PAK" := 0

    void showInterstitial();         // the loaded interstitial, else the fallback chain once "POP" is 1
    void showInterstitial_Amazon();  // the loaded interstitial or nothing
    void RequestInterstitial();      // a new interstitial for the build's unit
    void initAdmob();                // the same as RequestInterstitial
    void RequestRewardBasedVideo();
    void ShowRewardBasedVideo();  // the rewarded video if loaded, else showInterstitial

    // Banner placements: each hides a shown banner first, places its own and sets "PAK" := 1.
    static void BannerTL();  // medium rectangle, top-right (the same corner as BannerTR)
    static void BannerTR();  // smart, top-right
    static void BannerTC();  // "banner" 1 smart, 2 standard; top centre
    static void BannerBL();  // medium rectangle at (5, screen height / 9)
    static void BannerBR();  // smart, bottom-right
    static void BannerBC();  // smart, bottom centre
    static void Hidee();     // hides the shown banner while "PAK" is 1

    static void InitBannerTopLeft();
    static void InitBannerTopRight();
    static void InitBannerTopCenter();
    static void InitBannerBottomLeft();
    static void InitBannerBottomRight();
    static void InitBannerBottomCenter();

    static void describe(eng::ClassInfo& c);

private:
    eng::AdRequest createAdRequest() const;
    static void place(void (*init)());
    static void useBanner(std::shared_ptr<eng::BannerView> view);

    void _interstitial_OnAdClosed(eng::InterstitialAd& sender, const std::string& message);
    void _interstitial_OnAdFailedToLoad(eng::InterstitialAd& sender, const std::string& message);
    void _interstitial_OnAdLeavingApplication(eng::InterstitialAd& sender, const std::string& message);
    void _interstitial_OnAdLoaded(eng::InterstitialAd& sender, const std::string& message);
    void _interstitial_OnAdOpening(eng::InterstitialAd& sender, const std::string& message);
};
