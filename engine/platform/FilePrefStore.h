#pragma once
#include "engine/platform/PrefStore.h"

#include <filesystem>
#include <map>
#include <string>

namespace eng {

// The desktop store: `prefs.json` in the given folder, a JSON object of key to integer, cached in
// memory. A file that cannot be trusted (not JSON, not an object, a value that is not an int32)
// is moved aside to `prefs.json.bad` with one error line, and the store starts empty.
// The destructor does not flush; the front end flushes at an orderly exit and on scene changes.
class FilePrefStore : public PrefStore {
public:
    explicit FilePrefStore(std::filesystem::path folder);

    const std::filesystem::path& file() const { return file_; }

protected:
    std::optional<int32_t> lookup(std::string_view key) const override;
    void doWrite(std::string_view key, int32_t value) override;
    // Atomic replace (see writeFileAtomically); skips the disk when nothing changed, and keeps
    // the changes pending after a failure so the next flush tries again.
    void doFlush() override;

private:
    void load();

    std::filesystem::path file_;
    std::map<std::string, int32_t, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace eng
