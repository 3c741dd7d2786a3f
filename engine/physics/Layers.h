#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

namespace eng {

// The named object layers (0..31) and masks over them. Unnamed layers can still be used by number.
namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;

constexpr uint32_t everything = 0xffffffffu;
// What ray tests see unless told otherwise: every layer but "Ignore Raycast".
constexpr uint32_t defaultRaycastLayers = ~(1u << IgnoreRaycast);

// The layer with that name, or -1 (with an error line) when there is none.
int nameToLayer(const std::string& name);
// The layer's name, or "" for an unnamed layer.
std::string layerToName(int layer);
// A mask of the named layers; unknown names are logged and left out.
uint32_t mask(std::initializer_list<std::string> names);
}  // namespace Layers

}  // namespace eng
