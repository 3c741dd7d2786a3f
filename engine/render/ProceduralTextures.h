#pragma once
#include "engine/render/Image.h"

#include <string_view>
#include <vector>

namespace eng::render::proctex {

// Surface textures made in code at load time, by name: light, nearly neutral detail that a
// material's colour tints (the palette keeps the hue), seamless so they repeat, square with a
// power-of-two side so they mipmap. The names a material may give: "wood" (floor planks), "tiles",
// "wallpaper", "grass", "road", "fabric".
struct Generator {
    std::string_view name;
    float repeatsPerMetre;  // the scale a world-mapped material uses by default
    void (*fill)(Image& image);
};

const std::vector<Generator>& generators();
// The generator of `name`; null for an unknown name.
const Generator* find(std::string_view name);
// The texture of `name` at `size` texels a side (rounded up to a power of two); empty when unknown.
Image generate(std::string_view name, int size = 256);

}  // namespace eng::render::proctex
