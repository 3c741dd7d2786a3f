#include "engine/platform/FilePrefStore.h"

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace eng {
namespace {

// The number N of a set-aside copy named `<file>.bad-N`, or 0 for any other name.
long asideNumber(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return 0;
    long n = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9' || n > 1'000'000'000) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

FilePrefStore::FilePrefStore(std::filesystem::path folder, FileWriter& writer)
    : file_(std::move(folder) / "prefs.json"), writer_(writer) {
    load();
}

FilePrefStore::Aside FilePrefStore::setAside(bool keepOriginal) {
    namespace fs = std::filesystem;
    const std::string prefix = file_.filename().string() + ".bad-";
    std::vector<long> taken;
    std::error_code listError;
    for (const auto& entry : fs::directory_iterator(file_.parent_path(), listError))
        if (long n = asideNumber(entry.path().filename().string(), prefix)) taken.push_back(n);
    long next = taken.empty() ? 1 : *std::max_element(taken.begin(), taken.end()) + 1;
    fs::path aside = file_.parent_path() / (prefix + std::to_string(next));

    std::error_code error;
    if (keepOriginal)
        fs::copy(file_, aside, fs::copy_options::recursive, error);
    else if (writer_.rename(file_, aside) != 0)
        error = std::error_code(errno, std::generic_category());
    // Nothing is there (any more) that a flush could replace.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return {true, "there is nothing to keep aside"};
    if (error)
        return {false,
                std::string("could not ") + (keepOriginal ? "copy" : "move") + " it aside (" + error.message() + ")"};
    // The newest few are kept; a copy is never overwritten by a later one.
    for (long n : taken)
        if (n <= next - keptAside) fs::remove_all(file_.parent_path() / (prefix + std::to_string(n)), error);
    return {true, std::string(keepOriginal ? "copied" : "moved") + " it to " + aside.string()};
}

void FilePrefStore::load() {
    FileRead read = readFile(file_);
    if (read.missing) return;
    std::string problem = read.error;
    std::optional<DataNode> root;
    if (read.ok) {
        try {
            root = DataDocument::parse(read.text, file_.string());
            if (!root->isObject())
                root->fail(std::string("an object of key to integer, not a JSON ") + root->json().type_name());
        } catch (const DataError& e) {
            problem = describe(e);
        }
    }
    if (!problem.empty()) {
        // Moved, not left: the first flush would otherwise replace what could still be recovered.
        Aside aside = setAside(false);
        asideOwed_ = !aside.done;
        Log::error("Prefs: " + file_.string() + " cannot be used: " + problem + "; " + aside.said +
                   " and starting on defaults");
        return;
    }
    std::vector<std::string> dropped;
    for (const auto& [key, value] : root->members()) {
        try {
            values_.emplace(key, value.asInt());
        } catch (const DataError& e) {
            dropped.push_back(describe(e));
        }
    }
    if (dropped.empty()) return;
    std::string reasons;
    for (const std::string& why : dropped) reasons += (reasons.empty() ? "" : "; ") + why;
    Aside aside = setAside(true);
    asideOwed_ = !aside.done;
    asideKeepsOriginal_ = true;
    // The next flush writes the file without the dropped keys, even with nothing else changed:
    // left as it is, every start would copy the same file aside again and push the older copies out.
    dirty_ = true;
    Log::error("Prefs: " + file_.string() + ": " + reasons + "; dropped " +
               (dropped.size() == 1 ? "that key" : "those keys") + ", kept the others and " + aside.said);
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

bool FilePrefStore::doFlush() {
    if (!dirty_) return true;
    nlohmann::json document(values_);
    // `replace`: a key that is not UTF-8 must not throw out of a flush at exit.
    std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    // A file this store could not use is never replaced before a copy of it is kept.
    if (asideOwed_) {
        Aside aside = setAside(asideKeepsOriginal_);
        if (aside.done) Log::info("Prefs: " + file_.string() + " that could not be used: " + aside.said);
        asideOwed_ = !aside.done;
        if (!aside.done) error = file_.string() + " that could not be used is still there and " + aside.said;
    }
    if (error.empty()) error = writeFileAtomically(file_, text, writer_);
    if (!error.empty()) {
        // The game flushes after every outcome: one line per kind of failure, not one per flush.
        if (failuresSaid_.insert(error).second)
            Log::error("Prefs: progress cannot be saved, " + error +
                       "; the values are kept in memory and every flush tries again");
        return false;
    }
    if (!failuresSaid_.empty()) Log::info("Prefs: progress is saved again to " + file_.string());
    failuresSaid_.clear();
    dirty_ = false;
    return true;
}

}  // namespace eng
