#pragma once
#include "engine/platform/FileWriter.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A whole file read at once. `missing` is set only when the file does not exist; any other
// failure leaves `text` empty and says why in `error`.
struct FileRead {
    bool ok = false;
    bool missing = false;
    std::string text;
    std::string error;
};
FileRead readFile(const std::filesystem::path& file);

// Replaces `file` with `contents` so that a crash at any moment leaves either the old file or the
// new one, never a torn one: write `file`.tmp beside it, fsync it, rename it over `file`, fsync
// the folder. Every call goes through `writer`. Returns the error text, empty on success; after a
// failure before the rename no temporary is left and `file` is as it was.
std::string writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                                FileWriter& writer = FileWriter::posix());

// Parses JSON text; on failure returns nullopt and puts the parser's reason in `error`.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error);

}  // namespace eng
