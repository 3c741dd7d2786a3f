#pragma once
#include "engine/platform/Settings.h"

#include <string_view>

// The run's ad settings (the `--settings` file): the scene values of `Adds`, how the network
// stand-ins behave, and the account values that are not part of `AddIds`.
namespace AdSettings {
inline constexpr std::string_view isAmazon = "isAmazon";        // bool, false: the Google Play build
inline constexpr std::string_view smartBanner = "smartBanner";  // bool, false
inline constexpr std::string_view topBanner = "topBanner";      // bool, true
// Object: per network ("primary", "bannerPlugin", "mediation", "interstitial", "video")
// {"loadSeconds": number, "fill": bool, "fail": bool}.
inline constexpr std::string_view adNetworks = "adNetworks";
inline constexpr std::string_view interstitialSdkKey = "interstitialSdkKey";  // 86 characters
inline constexpr std::string_view privacyPolicyURL = "privacyPolicyURL";
inline constexpr std::string_view adTestDeviceId = "adTestDeviceId";      // 15 digits, "/", 2 digits
inline constexpr std::string_view rewardedUnitId = "rewardedUnitId";      // the primary network's rewarded unit
inline constexpr std::string_view developmentBuild = "developmentBuild";  // bool, false: test ads need it
}  // namespace AdSettings

// Declares the keys above and those of `AddIds`; the front end calls it before it loads the file.
void declareAdSettings(eng::Settings& settings);
