/*
 * Wraps the video ad network in static calls, plus one object that initialises it. On start the
 * object runs its prechecks, calls initialize and starts a routine that polls until the network
 * reports itself initialised. ShowAd puts the caller's callbacks in static slots, and
 * HandleShowResult reads them back when the outcome arrives, so only one set exists at a time.
 */
#include "game/ads/VideoAdsHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "game/ads/AdSettings.h"
#include "game/core/AddIds.h"
#include "game/core/ProgressKeys.h"

#include <cstdio>

bool VideoAdsHelper::isShowing() { return eng::VideoAdNetwork::isShowing(); }
bool VideoAdsHelper::isSupported() { return eng::VideoAdNetwork::isSupported(); }
bool VideoAdsHelper::isInitialized() { return eng::VideoAdNetwork::isInitialized(); }
bool VideoAdsHelper::IsReady() { return IsReady(std::string()); }

bool VideoAdsHelper::IsReady(const std::string& zoneID) {
    // The network is given nullopt for its default placement, so an empty id is converted instead
    // of being passed on as a name.
    return eng::VideoAdNetwork::isReady(zoneID.empty() ? std::nullopt : std::optional<std::string>(zoneID));
}

void VideoAdsHelper::onCreated() { engine().keepAcrossLoads(&object()); }

void VideoAdsHelper::onStarted() {
    eng::Log::info("VideoAdsHelper: checking the video ad network before initialising it");
    const std::string gameId = AddIds::VideoAdId();
    // Each failed precheck returns before initialize. A second helper that starts once the network
    // is initialised therefore stops here with a warning and starts no polling routine.
    if (!eng::VideoAdNetwork::isSupported()) {
        eng::Log::warning("VideoAdsHelper: the video ad network is not supported on this platform");
        return;
    }
    if (eng::VideoAdNetwork::isInitialized()) {
        eng::Log::warning("VideoAdsHelper: the video ad network is already initialised");
        return;
    }
    if (gameId.empty()) {
        eng::Log::error("VideoAdsHelper: the video ad game id (AddIds.VideoAdId) is not set; it is required");
        return;
    }
    const bool development = services().settings().getBool(AdSettings::developmentBuild);
    if (enableTestMode && !development)
        eng::Log::warning("VideoAdsHelper: test mode needs a development build; initialising without it");
    // Both conditions must hold: with enableTestMode set in a build that is not a development one
    // this is false, and initialisation still goes ahead.
    const bool testMode = development && enableTestMode;
    eng::Log::info("VideoAdsHelper: precheck done; initialising the video ad network for game id " + gameId +
                   " with test mode " + (testMode ? "enabled" : "disabled"));
    eng::VideoAdNetwork::initialize(gameId, testMode);
    startRoutine(LogWhenVideoAdsIsInitialized());
}

eng::Routine VideoAdsHelper::LogWhenVideoAdsIsInitialized() {
    const double started = engine().time().time;
    while (true) {
        // The wait comes before the first check, so the logged time is rounded up to a poll: a
        // network ready after 0.25 seconds is noticed at about 0.3.
        co_await eng::waitSeconds(0.1f);
        if (eng::VideoAdNetwork::isInitialized()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", engine().time().time - started);
            eng::Log::info(std::string("VideoAdsHelper: the video ad network was initialised after ") + seconds +
                           " seconds");
            co_return;
        }
    }
}

void VideoAdsHelper::ShowAd() { ShowAd(std::string()); }

void VideoAdsHelper::ShowAd(const std::string& zoneID, Callback handleFinished, Callback handleSkipped,
                            Callback handleFailed, Callback onContinue) {
    const std::optional<std::string> zone = zoneID.empty() ? std::nullopt : std::optional<std::string>(zoneID);
    _handleFinished = std::move(handleFinished);
    _handleSkipped = std::move(handleSkipped);
    _handleFailed = std::move(handleFailed);
    _onContinue = std::move(onContinue);
    // A refused call returns without running any callback it has just stored, onContinue included,
    // so a caller that must go on regardless has to test IsReady itself.
    if (!eng::VideoAdNetwork::isReady(zone)) {
        eng::Log::warning("Unable to show ad. The ad placement zone " + zone.value_or("default") + " is not ready.");
        return;
    }
    // Reached only for a ready zone, so a refused request leaves both flags as they were.
    eng::runningServices().store().write(ProgressKeys::POP, 1);
    eng::runningServices().store().write(ProgressKeys::Show_Ads, 1);
    eng::Log::info("Showing ad now...");
    // One listener serves every show. It carries nothing about a particular ad, because the
    // callbacks are looked up in the static slots when the result arrives.
    if (!resultListener) resultListener = &VideoAdsHelper::HandleShowResult;
    eng::VideoAdNetwork::show(zone, {resultListener.value()});
}

void VideoAdsHelper::HandleShowResult(eng::VideoAdNetwork::ShowResult result) {
    // Stays null for a result outside the three cases; outcome is then empty and only the
    // continuation can run.
    const Callback* chosen = nullptr;
    switch (result) {
        case eng::VideoAdNetwork::ShowResult::Failed:
            eng::Log::error("The ad failed to be shown.");
            chosen = &_handleFailed.value();
            break;
        case eng::VideoAdNetwork::ShowResult::Skipped:
            eng::Log::warning("The ad was skipped before reaching the end.");
            chosen = &_handleSkipped.value();
            break;
        case eng::VideoAdNetwork::ShowResult::Finished:
            eng::Log::info("The ad was successfully shown.");
            chosen = &_handleFinished.value();
            break;
    }
    // Copies: a callback may start the next ShowAd, which replaces the stored ones.
    Callback outcome = chosen ? *chosen : Callback();
    Callback after = _onContinue.value();
    // Callbacks are optional, and calling an empty std::function throws, hence the tests. The
    // continuation follows any of the outcomes, after the outcome's own callback.
    if (outcome) outcome();
    if (after) after();
}

void VideoAdsHelper::ShowBannerAd() {
    eng::VideoAdNetwork::showBanner(std::string(eng::VideoAdNetwork::bannerPlacement));
    eng::VideoAdNetwork::setBannerPosition(eng::VideoAdNetwork::BannerPosition::TopCenter);
}

void VideoAdsHelper::Hidee() { eng::VideoAdNetwork::hideBanner(false); }

void VideoAdsHelper::describe(eng::ClassInfo& c) {
    c.name = "VideoAdsHelper";
    c.operations.add("LogWhenVideoAdsIsInitialized", &VideoAdsHelper::LogWhenVideoAdsIsInitialized);
}
