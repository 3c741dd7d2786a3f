#include "engine/platform/FilePrefStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <limits>

namespace eng {
namespace {

// Why a parsed prefs document cannot be used, or empty when every value is an int32.
std::string problemWith(const nlohmann::json& document) {
    if (!document.is_object()) return std::string("it holds a JSON ") + document.type_name() + ", not an object";
    for (const auto& [key, value] : document.items()) {
        if (!value.is_number_integer())
            return "the value of \"" + key + "\" is a " + value.type_name() + " (" + value.dump() + "), not an integer";
        bool fits = value.is_number_unsigned()
                        ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                        : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) return "the value of \"" + key + "\" (" + value.dump() + ") does not fit a signed 32-bit integer";
    }
    return {};
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path folder) : file_(std::move(folder) / "prefs.json") { load(); }

void FilePrefStore::load() {
    FileRead read = readFile(file_);
    if (read.missing) return;
    if (!read.ok) {
        // Unreadable is not corrupt: leave the file where it is and run on defaults.
        Log::error("Prefs: " + read.error + "; starting on defaults");
        return;
    }
    std::string problem;
    std::optional<nlohmann::json> document = parseJson(read.text, problem);
    if (document) problem = problemWith(*document);
    if (problem.empty()) {
        for (const auto& [key, value] : document->items()) values_.emplace(key, value.get<int32_t>());
        return;
    }

    std::filesystem::path aside = file_;
    aside += ".bad";
    std::error_code renameError;
    std::filesystem::rename(file_, aside, renameError);
    std::string where = renameError ? "could not move it aside (" + renameError.message() + ")"
                                    : "moved it to " + aside.string();
    Log::error("Prefs: " + file_.string() + " is corrupt: " + problem + "; " + where + " and starting on defaults");
}

std::optional<int32_t> FilePrefStore::lookup(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FilePrefStore::doWrite(std::string_view key, int32_t value) {
    auto [it, inserted] = values_.try_emplace(std::string(key), value);
    if (!inserted && it->second == value) return;
    it->second = value;
    dirty_ = true;
}

void FilePrefStore::doFlush() {
    if (!dirty_) return;
    nlohmann::json document(values_);
    // `replace`: a key that is not UTF-8 must not throw out of a flush at exit.
    std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error = writeFileAtomically(file_, text);
    if (!error.empty()) {
        Log::error("Prefs: flush failed, " + error + "; the values stay pending for the next flush");
        return;
    }
    dirty_ = false;
}

}  // namespace eng
