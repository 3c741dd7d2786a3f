/*
 * Declares three settings with their defaults and turns the comma-separated id list into the set
 * that a package query is built from.
 */
#include "game/moreapps/MoreAppsSettings.h"

#include "engine/platform/Settings.h"

#include <algorithm>
#include <set>

void declareMoreAppsSettings(eng::Settings& settings) {
    settings.declareString(std::string(MoreAppsSettingKeys::configUrl),
                           "https://quorvel.example/moreapps/Quorvel_MoreApps.json");
    settings.declareInt(std::string(MoreAppsSettingKeys::randomSeed), 0);
    settings.declareString(std::string(MoreAppsSettingKeys::installedApps), "");
}

eng::PackageQuery installedApps(const eng::Settings& settings) {
    std::string list = settings.getString(MoreAppsSettingKeys::installedApps);
    std::set<std::string> ids;
    // At start == size, find returns npos, min clamps it to size, and the empty piece is dropped:
    // "a,,b," yields just a and b.
    for (size_t start = 0; start <= list.size();) {
        size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) ids.insert(list.substr(start, comma - start));
        start = comma + 1;
    }
    return eng::PackageQuery(std::move(ids));
}
