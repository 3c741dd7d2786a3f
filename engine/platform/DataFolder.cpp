#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace eng {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) return user->pw_dir;
    return {};
}

}  // namespace

DataFolder::DataFolder(const std::filesystem::path& overridePath)
    : path_(overridePath.empty() ? defaultPath() : std::filesystem::absolute(overridePath)) {}

std::filesystem::path DataFolder::defaultPath() {
    // A relative XDG_DATA_HOME is invalid and must be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "familyday";
    std::filesystem::path home = homeFolder();
    if (home.empty()) {
        Log::warning("DataFolder: no home folder is known; using ./familyday-data");
        return std::filesystem::absolute("familyday-data");
    }
    return home / ".local" / "share" / "familyday";
}

const std::filesystem::path& DataFolder::path() const {
    if (!ensured_) {
        ensured_ = true;  // tried once: a folder that cannot be made is one error, not one per file
        std::error_code error;
        std::filesystem::create_directories(path_, error);
        if (error) Log::error("DataFolder: cannot create " + path_.string() + ": " + error.message());
    }
    return path_;
}

}  // namespace eng
