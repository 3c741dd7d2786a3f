/*
 * Turns colour text into RGBA vectors with components from 0 to 1. The constructor parses the
 * named entries once into a map, and colour() then resolves a data value either as hex text or as
 * a name in that map.
 */
#include "content/Palette.h"

#include "content/Assets.h"

#include <cstdlib>
#include <optional>

namespace {
std::optional<glm::vec4> hexColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    unsigned v[4] = {0, 0, 0, 255};
    // Reads one pair of digits per channel: "#FF8000" gives 255, 128 and 0, and v[3] keeps its
    // preset 255, so six digits mean an opaque colour.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        char part[3] = {text[1 + i * 2], text[2 + i * 2], 0};
        char* end = nullptr;
        v[i] = static_cast<unsigned>(std::strtoul(part, &end, 16));
        if (end != part + 2) return std::nullopt;
    }
    return glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
}
}  // namespace

Palette Palette::fromStyle() {
    try {
        return Palette(Assets::load("menus/style.json")["colors"]);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        return Palette();
    }
}

Palette::Palette(const eng::DataNode& colors) {
    // A bad entry is left out, so only what uses that colour goes without it.
    for (const auto& [name, value] : colors.members()) {
        // The try stands inside the loop, so the entries after a bad one are still read.
        try {
            auto c = hexColour(value.asString());
            if (!c) value.fail("\"#RRGGBB[AA]\"");
            named_.emplace(name, *c);
        } catch (const eng::DataError& e) {
            eng::logDataError(e);
        }
    }
}

glm::vec4 Palette::colour(const eng::DataNode& value) const {
    std::string text = value.isString() ? value.asString() : std::string();
    if (auto c = text.starts_with('#') ? hexColour(text) : std::nullopt) return *c;
    if (auto it = named_.find(text); it != named_.end()) return it->second;
    // Hex text that did not parse also ends here, after the name lookup has missed.
    value.fail("a colour of menus/style.json's palette or \"#RRGGBB[AA]\"");
}
