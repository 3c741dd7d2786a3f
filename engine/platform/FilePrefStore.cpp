#include "engine/platform/FilePrefStore.h"

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/platform/Files.h"

#include <map>

namespace eng {
namespace {

// The values of a prefs file, every one an int32; a DataError when the file is not that.
std::map<std::string, int32_t, std::less<>> valuesOf(std::string_view text, const std::string& file) {
    DataNode root = DataDocument::parse(text, file);
    if (!root.isObject()) root.fail(std::string("an object of key to integer, not a JSON ") + root.json().type_name());
    std::map<std::string, int32_t, std::less<>> values;
    for (const auto& [key, value] : root.members()) values.emplace(key, value.asInt());
    return values;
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
    try {
        values_ = valuesOf(read.text, file_.string());
        return;
    } catch (const DataError& e) {
        problem = describe(e);
    }

    std::filesystem::path aside = file_;
    aside += ".bad";
    std::error_code renameError;
    std::filesystem::rename(file_, aside, renameError);
    std::string where = renameError ? "could not move it aside (" + renameError.message() + ")"
                                    : "moved it to " + aside.string();
    Log::error("Prefs: the file is corrupt: " + problem + "; " + where + " and starting on defaults");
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
