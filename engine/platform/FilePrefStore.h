#pragma once
#include "engine/platform/FileWriter.h"
#include "engine/platform/PrefStore.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace eng {

// The desktop store: `prefs.json` in the given folder, a JSON object of key to integer, cached in
// memory. A file that cannot be read or is not a JSON object is moved aside to `prefs.json.bad-N`
// (N one above the last; the newest `keptAside` are kept) with one error line, and the store
// starts empty. A value that is not an int32 drops only its key; the file is copied aside first.
// While such a file can be neither moved nor copied aside, no flush replaces it.
// The destructor does not flush; the front end flushes at an orderly exit and on scene changes.
// A flush that cannot reach the disk keeps the values in memory and says why in one error line
// per kind of failure, not per flush, until a flush succeeds again (an info line says so).
class FilePrefStore : public PrefStore {
public:
    // `writer`: the file-system calls of a flush (the real ones unless a test injects faults).
    explicit FilePrefStore(std::filesystem::path folder, FileWriter& writer = FileWriter::posix());

    static constexpr long keptAside = 5;

    const std::filesystem::path& file() const { return file_; }

protected:
    std::optional<int32_t> lookup(std::string_view key) const override;
    void doWrite(std::string_view key, int32_t value) override;
    // Atomic replace (see writeFileAtomically); skips the disk when nothing changed, and keeps
    // the changes pending after a failure so the next flush tries again.
    bool doFlush() override;

private:
    void load();
    struct Aside {
        bool done;
        std::string said;  // where it went, or why it could not
    };
    Aside setAside(bool keepOriginal);  // to the next `.bad-N`

    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    bool dirty_ = false;
    FileWriter& writer_;
    bool asideOwed_ = false;  // the file could not be used nor kept aside: no flush may replace it yet
    bool asideKeepsOriginal_ = false;
    std::set<std::string> failuresSaid_;  // the errors logged since the last flush that reached the disk
};

}  // namespace eng
