/*
 * Gives the ad classes their simulated network: load() picks an outcome from the settings and the
 * device's reachability, then reports it through the host after a delay. trace() stamps events
 * with the network's id, which is also its key in the settings. The functions at the end hand out
 * one shared, constant object per role.
 */
#include "engine/standins/ads/StandInNetwork.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "engine/standins/ads/AdNetworkHost.h"

namespace eng {

StandInNetwork::Behaviour StandInNetwork::behaviour() const {
    Behaviour b;
    eng::Settings& settings = eng::runningServices().settings();
    if (!settings.isDeclared(settingKey)) return b;
    nlohmann::json all = settings.getObject(settingKey);
    auto it = all.find(id_);
    if (it == all.end()) return b;
    // The path used in error lines, such as "adNetworks.primary".
    const std::string where = std::string(settingKey) + "." + id_;
    if (!it->is_object()) {
        eng::Log::error("setting " + where + " must be an object with loadSeconds, fill and fail; using defaults");
        return b;
    }
    // The three fields are checked separately, so a wrong one keeps its default while the others
    // still apply. A loadSeconds of 0 is accepted, and -1 or "2" leaves it at 1.
    if (auto v = it->find("loadSeconds"); v != it->end()) {
        if (v->is_number() && v->get<double>() >= 0)
            b.loadSeconds = v->get<double>();
        else
            eng::Log::error("setting " + where + ".loadSeconds must be a number of seconds >= 0; using 1");
    }
    if (auto v = it->find("fill"); v != it->end()) {
        if (v->is_boolean())
            b.fill = v->get<bool>();
        else
            eng::Log::error("setting " + where + ".fill must be true or false; using true");
    }
    if (auto v = it->find("fail"); v != it->end()) {
        if (v->is_boolean())
            b.fail = v->get<bool>();
        else
            eng::Log::error("setting " + where + ".fail must be true or false; using false");
    }
    return b;
}

void StandInNetwork::trace(std::string_view op, nlohmann::json fields) const {
    eng::Trace& t = eng::runningServices().trace();
    if (!t.enabled()) return;
    // Written after the caller's fields, so a caller's own "network" or "op" entry would be
    // overwritten.
    fields["network"] = id_;
    fields["op"] = op;
    t.emit("ad", std::move(fields));
}

void StandInNetwork::load(std::function<void(const std::string& error)> done) const {
    AdNetworkHost* host = AdNetworkHost::get();
    if (!host) return;
    Behaviour b = behaviour();
    // A real network fills nothing while the device is offline; the setting says what the game believes.
    bool offline = !host->services().device().networkReachable();
    // An error wins over no fill: with fill false and the device offline, the result is "network
    // error". The outcome is fixed here, when the load starts, so a change during the delay does
    // not affect it.
    std::string error = b.fail || offline ? std::string(networkError) : !b.fill ? std::string(noFill) : std::string();
    host->after(b.loadSeconds, [done = std::move(done), error] { done(error); });
}

namespace AdNetworks {
const StandInNetwork& primary() {
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const StandInNetwork n("primary", "Primary Ad Network");
    return n;
}
const StandInNetwork& bannerPlugin() {
    static const StandInNetwork n("bannerPlugin", "Banner Plugin");
    return n;
}
const StandInNetwork& mediation() {
    static const StandInNetwork n("mediation", "Mediation Network");
    return n;
}
const StandInNetwork& interstitial() {
    static const StandInNetwork n("interstitial", "Interstitial Network");
    return n;
}
const StandInNetwork& video() {
    static const StandInNetwork n("video", "Video Ad Network");
    return n;
}
}  // namespace AdNetworks

}  // namespace eng
