#pragma once
#include "engine/standins/packages/PackageQuery.h"

#include <string_view>

namespace eng {
class Settings;
}

namespace MoreAppsSettingKeys {
inline constexpr std::string_view configUrl = "moreAppsConfigUrl";  // string: the descriptor's address
inline constexpr std::string_view randomSeed = "randomSeed";        // int: 0 seeds from the system
inline constexpr std::string_view installedApps = "installedApps";  // comma-separated ids the device has
}  // namespace MoreAppsSettingKeys

void declareMoreAppsSettings(eng::Settings& settings);

// The launch-intent question of the device, answered from the `installedApps` setting.
eng::PackageQuery installedApps(const eng::Settings& settings);
