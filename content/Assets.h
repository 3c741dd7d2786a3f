#pragma once
#include "engine/data/DataReader.h"

#include <filesystem>
#include <optional>
#include <string_view>

// The game's data folder `assets/`: beside the executable (or one folder up) in an installed
// game, else the source tree's, which is where builds and tests run from.
namespace Assets {

std::filesystem::path folder();
// Points the game at another copy of the folder (tests that break a file); empty goes back.
void setFolder(std::filesystem::path folder);

// Reads and parses `assets/<relativePath>` through the strict reader: an unreadable file or bad
// JSON throws a DataError naming the file.
eng::DataNode load(std::string_view relativePath);
// The same, with a failure as one error line and nullopt.
std::optional<eng::DataNode> read(std::string_view relativePath);

}  // namespace Assets
