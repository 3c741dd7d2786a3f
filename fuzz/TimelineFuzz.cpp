// Cutscene assets are data files anyone may edit: any bytes either read to an asset that keeps the
// player's promises (a finite duration, every key and cue time inside it and in order, every value
// a finite number) with no error line, or are one error line naming the file and no asset.
#include "engine/timeline/TimelineAsset.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstdint>

using fuzzsupport::check;

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Times inside [0, duration], none before the one before it.
template <class Keys>
void inOrder(const Keys& keys, double duration, const char* what) {
    double previous = 0;
    for (const auto& k : keys) {
        check(std::isfinite(k.time) && k.time >= previous && k.time <= duration,
              std::string(what) + " time out of order or outside the duration");
        previous = k.time;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    auto asset = eng::TimelineAsset::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    const auto errors = fuzzsupport::errorLines();
    if (!asset) {
        check(errors.size() == 1 && errors[0].find("fuzz.json") != std::string::npos,
              "a rejected asset is not one error line naming the file");
        return 0;
    }
    check(errors.empty(), "an accepted asset logged an error");
    const double d = asset->duration;
    check(std::isfinite(d) && d >= 0, "a duration that is not a finite time");
    for (const auto& a : asset->activations) {
        double previousEnd = 0;
        for (auto [start, end] : a.intervals) {
            check(std::isfinite(start) && start >= previousEnd && start < end && end <= d, "an interval out of order");
            previousEnd = end;
        }
    }
    for (const auto& t : asset->transforms) {
        inOrder(t.keys, d, "transform");
        for (const auto& k : t.keys)
            check(finite(k.position) && finite(k.rotation) && finite(k.scale), "a transform key that is not finite");
    }
    for (const auto& t : asset->parameters) {
        inOrder(t.keys, d, "parameter");
        for (const auto& k : t.keys) check(std::isfinite(k.value), "a parameter value that is not finite");
    }
    for (const auto& t : asset->cameras) {
        inOrder(t.keys, d, "camera");
        for (const auto& k : t.keys)
            check(finite(k.position) && finite(k.rotation) && std::isfinite(k.fieldOfView),
                  "a camera key that is not finite");
    }
    for (const auto& t : asset->fades) {
        inOrder(t.keys, d, "fade");
        for (const auto& k : t.keys) check(std::isfinite(k.alpha), "a fade alpha that is not finite");
    }
    inOrder(asset->audio, d, "audio cue");
    for (const auto& c : asset->audio) check(std::isfinite(c.volume), "an audio volume that is not finite");
    inOrder(asset->signals, d, "signal");
    return 0;
}
