#pragma once
#include "engine/data/DataReader.h"

#include <glm/glm.hpp>

#include <map>
#include <string>

// The game's colours: the named palette of menus/style.json ("colors") and "#RRGGBB[AA]" text.
class Palette {
public:
    // The palette of menus/style.json; a bad or missing file is one error line and an empty palette.
    static Palette fromStyle();
    // The palette that the object `colors` of a data file names; a bad entry is one error line.
    explicit Palette(const eng::DataNode& colors);
    Palette() = default;

    // The colour a data value names; anything else throws a DataError at its path.
    glm::vec4 colour(const eng::DataNode& value) const;

private:
    std::map<std::string, glm::vec4, std::less<>> named_;
};
