/*
 * Converts descriptors between JSON text and structs. A bad field raises a DataError, which
 * parseDescriptor turns into an empty result with a message, while parseAppItem lets it pass to
 * its caller.
 */
#include "game/moreapps/MoreAppsDescriptor.h"

#include "engine/data/DataReader.h"

#include <cmath>

std::optional<MoreAppsDescriptor> parseDescriptor(std::string_view json, std::string& error) {
    try {
        eng::DataNode root = eng::DataDocument::parse(json, "the more-apps descriptor");
        MoreAppsDescriptor d;
        eng::DataNode version = root["Version"];
        double v = version.asNumber();
        // Tested before the cast, since converting a double outside int's range is undefined. A
        // fraction is cut off: 1.9 becomes 1.
        if (std::abs(v) > 2147483647.0) version.fail("a 32-bit version number");
        d.Version = int(v);
        eng::DataNode list = root["AppsList-Android"];
        for (const eng::DataNode& item : list.items()) d.Items.push_back(parseAppItem(item));
        // Counted from the list instead of read from the JSON, so it matches Items;
        // writeDescriptor leaves it out for the same reason.
        d.AppsCount = int(d.Items.size());
        return d;
    } catch (const eng::DataError& e) {
        error = e.what();
        return std::nullopt;
    }
}

AppItem parseAppItem(const eng::DataNode& node) {
    return {node["AppTitle"].asString(), node["IconUrl"].asString(), node["Id"].asString()};
}

std::string writeDescriptor(const MoreAppsDescriptor& descriptor) {
    nlohmann::json list = nlohmann::json::array();
    for (const AppItem& item : descriptor.Items)
        list.push_back({{"AppTitle", item.AppTitle}, {"IconUrl", item.IconUrl}, {"Id", item.Id}});
    return nlohmann::json{{"Version", descriptor.Version}, {"AppsList-Android", list}}.dump();
}
