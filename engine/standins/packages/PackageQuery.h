#pragma once
#include <set>
#include <string>

namespace eng {

// The Android package manager's launch-intent question: can an application with this id be
// started on the device? A desktop has none of the maker's other applications, so the answer is
// no, except for the ids it is told of (the `installedApps` setting), so the page's rules for
// installed applications can be tried on the desktop too.
class PackageQuery {
public:
    PackageQuery() = default;
    explicit PackageQuery(std::set<std::string> installed) : installed_(std::move(installed)) {}

    bool hasLaunchIntent(const std::string& packageId) const { return installed_.contains(packageId); }

private:
    std::set<std::string> installed_;
};

}  // namespace eng
