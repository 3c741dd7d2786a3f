#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

// The game's data folder `assets/`: beside the executable (or one folder up) in an installed
// game, else the source tree's, which is where builds and tests run from.
namespace Assets {

std::filesystem::path folder();

// Reads and parses `assets/<relativePath>`. An unreadable file or bad JSON is one error line
// naming the file and the reason, and nullopt.
std::optional<nlohmann::json> loadJson(std::string_view relativePath);

}  // namespace Assets
