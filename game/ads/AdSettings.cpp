/*
 * Registers the ad settings with their fallback values and passes the same settings object on to
 * AddIds, so one call covers both groups of keys. The key constants are string views, hence the
 * std::string built for each declaration.
 */
#include "game/ads/AdSettings.h"

#include "game/core/AddIds.h"

#include <string>

void declareAdSettings(eng::Settings& settings) {
    using namespace AdSettings;
    settings.declareBool(std::string(isAmazon), false);
    settings.declareBool(std::string(smartBanner), false);
    settings.declareBool(std::string(topBanner), true);
    // Takes no default here, unlike the other keys.
    settings.declareObject(std::string(adNetworks));
    // A placeholder of the key's form; the game's own key comes from the settings file.
    settings.declareString(std::string(interstitialSdkKey), std::string(86, '0'));
    settings.declareString(std::string(privacyPolicyURL), "https://www.quorvel.com/privacy-policy");
    settings.declareString(std::string(adTestDeviceId), "000000000000000/00");
    settings.declareString(std::string(rewardedUnitId), "ca-app-pub-3940256099942544/5224354917");
    settings.declareBool(std::string(developmentBuild), false);
    AddIds::declareSettings(settings);
}
