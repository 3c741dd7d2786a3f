#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Instance.h"
#include "engine/core/Routine.h"
#include "engine/standins/ads/VideoAdNetwork.h"

#include <functional>
#include <string>

// Wraps the video ad network: initialises it once when its object starts (after a precheck),
// watches the initialisation finish, and shows placements with optional outcome callbacks.
class VideoAdsHelper : public eng::Behaviour {
public:
    using Callback = std::function<void()>;

    bool enableTestMode = false;  // test ads; only in a development build

    // The callbacks of the latest ShowAd call, ready or not; each call overwrites all four.
    static inline eng::Instance<Callback> _handleFinished;
    static inline eng::Instance<Callback> _handleSkipped;
    static inline eng::Instance<Callback> _handleFailed;
    static inline eng::Instance<Callback> _onContinue;

    static bool isShowing();
    static bool isSupported();
    static bool isInitialized();
    static bool IsReady();
    static bool IsReady(const std::string& zoneID);  // empty: the default placement

    static void ShowAd();
    static void ShowAd(const std::string& zoneID, Callback handleFinished = {}, Callback handleSkipped = {},
                       Callback handleFailed = {}, Callback onContinue = {});
    static void ShowBannerAd();  // placement "Banner" at the top centre
    static void Hidee();         // hides that banner without destroying it

    // The network's show-result listener: logs the outcome, then its callback, then _onContinue.
    static void HandleShowResult(eng::VideoAdNetwork::ShowResult result);

    void onCreated() override;
    void onStarted() override;
    eng::Routine LogWhenVideoAdsIsInitialized();

    static void describe(eng::ClassInfo& c);

private:
    static inline eng::Instance<std::function<void(eng::VideoAdNetwork::ShowResult)>>
        resultListener;  // made on the first show
};
