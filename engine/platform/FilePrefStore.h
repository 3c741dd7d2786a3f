#pragma once
#include "engine/platform/PrefStore.h"

#include <filesystem>
#include <map>
#include <string>

namespace eng {

// The desktop store: `prefs.json` in the given folder, a JSON object of key to integer, cached in
// memory. A file that cannot be read or is not a JSON object is moved aside to `prefs.json.bad-N`
// (N one above the last; the newest `keptAside` are kept) with one error line, and the store
// starts empty. A value that is not an int32 drops only its key; the file is copied aside first.
// The destructor does not flush; the front end flushes at an orderly exit and on scene changes.
class FilePrefStore : public PrefStore {
public:
    explicit FilePrefStore(std::filesystem::path folder);

    static constexpr long keptAside = 5;

    const std::filesystem::path& file() const { return file_; }

protected:
    std::optional<int32_t> lookup(std::string_view key) const override;
    void doWrite(std::string_view key, int32_t value) override;
    // Atomic replace (see writeFileAtomically); skips the disk when nothing changed, and keeps
    // the changes pending after a failure so the next flush tries again.
    void doFlush() override;

private:
    void load();
    std::string setAside(bool keepOriginal);  // to the next `.bad-N`; says where, or why it could not

    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace eng
