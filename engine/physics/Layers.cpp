/*
 * Translates between layer names and numbers by searching one small table, and builds bit masks
 * from names.
 */
#include "engine/physics/Layers.h"

#include "engine/core/Log.h"

#include <array>
#include <utility>

namespace eng::Layers {
namespace {
// The error text in nameToLayer repeats these names, so both have to change together.
constexpr std::array<std::pair<int, const char*>, 5> named{{
    {Default, "Default"},
    {TransparentFX, "TransparentFX"},
    {IgnoreRaycast, "Ignore Raycast"},
    {Water, "Water"},
    {UI, "UI"},
}};
}  // namespace

int nameToLayer(const std::string& name) {
    for (const auto& [layer, n] : named)
        if (name == n) return layer;
    Log::error("no layer named '" + name + "'; the named layers are Default, TransparentFX, Ignore Raycast, Water, UI");
    return -1;
}

std::string layerToName(int layer) {
    for (const auto& [l, n] : named)
        if (l == layer) return n;
    return "";
}

uint32_t mask(std::initializer_list<std::string> names) {
    uint32_t m = 0;
    // Each found layer sets its own bit: "Default" and "Water" give 1 + 16 = 17, and an unknown
    // name adds nothing.
    for (const auto& name : names)
        if (int layer = nameToLayer(name); layer >= 0) m |= 1u << layer;
    return m;
}

}  // namespace eng::Layers
