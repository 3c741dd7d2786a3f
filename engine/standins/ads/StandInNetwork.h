#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace eng {

// What every ad network stand-in shares: its name, how the `adNetworks` setting tells it to
// behave, its `ad` trace events and its delayed loads.
class StandInNetwork {
public:
    // How loads of one network end, from `adNetworks.<id>`: after `loadSeconds` real seconds,
    // with an ad, with nothing to show (`fill` false) or with an error (`fail` true).
    struct Behaviour {
        double loadSeconds = 1;
        bool fill = true;
        bool fail = false;
    };

    static constexpr std::string_view settingKey = "adNetworks";
    static constexpr std::string_view noFill = "no fill";
    static constexpr std::string_view networkError = "network error";

    StandInNetwork(std::string id, std::string displayName)
        : id_(std::move(id)), displayName_(std::move(displayName)) {}

    const std::string& id() const { return id_; }
    const std::string& displayName() const { return displayName_; }  // shown on its cards and strips

    // Read at each call, so a changed setting applies to the next load. A wrong value is an
    // error line naming it; its default applies.
    Behaviour behaviour() const;

    // The trace event `ad` {network, op, ...fields}.
    void trace(std::string_view op, nlohmann::json fields = nlohmann::json::object()) const;

    // Calls `done` after the load delay with "" (an ad is there), noFill or networkError (also
    // whenever the network is unreachable). Without a running engine nothing is scheduled and done
    // never runs.
    void load(std::function<void(const std::string& error)> done) const;

private:
    std::string id_;
    std::string displayName_;
};

// The five stand-ins, by role.
namespace AdNetworks {
const StandInNetwork& primary();
const StandInNetwork& bannerPlugin();
const StandInNetwork& mediation();
const StandInNetwork& interstitial();
const StandInNetwork& video();
}  // namespace AdNetworks

}  // namespace eng
