#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class DataNode;
}

// One promoted application of the descriptor.
struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
    bool operator==(const AppItem&) const = default;
};

// The downloaded list of the maker's other applications.
struct MoreAppsDescriptor {
    int Version = 0;
    int AppsCount = 0;
    std::vector<AppItem> Items;
    bool operator==(const MoreAppsDescriptor&) const = default;
};

// Reads a descriptor strictly: "Version" a number, "AppsList-Android" an array of objects each
// with the strings "AppTitle", "IconUrl" and "Id"; other keys are ignored. A missing or
// wrong-typed field, or text that is not JSON, gives nothing and says why in `error`.
std::optional<MoreAppsDescriptor> parseDescriptor(std::string_view json, std::string& error);
AppItem parseAppItem(const eng::DataNode& node);
// The descriptor as JSON text that parseDescriptor reads back to the same descriptor.
std::string writeDescriptor(const MoreAppsDescriptor& descriptor);
