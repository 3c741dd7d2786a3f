/*
 * Finds the data folder and loads JSON from it. folder() prefers the path given to setFolder and
 * otherwise uses the search result, which is worked out once and kept.
 */
#include "content/Assets.h"

#include <system_error>

namespace {
std::filesystem::path executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path findFolder() {
    std::filesystem::path exe = executableFolder();
    // For /opt/game/bin/app this tries /opt/game/bin/assets, then /opt/game/assets. A folder
    // counts only if it has menus in it, and an unknown executable path skips both.
    for (const std::filesystem::path& candidate : {exe / "assets", exe.parent_path() / "assets"}) {
        std::error_code ec;
        if (!exe.empty() && std::filesystem::is_directory(candidate / "menus", ec)) return candidate;
    }
    return FAMILYDAY_SOURCE_ASSETS;
}

std::filesystem::path& chosen() {
    static std::filesystem::path path;
    return path;
}
}  // namespace

namespace Assets {

std::filesystem::path folder() {
    static const std::filesystem::path found = findFolder();
    return chosen().empty() ? found : chosen();
}

void setFolder(std::filesystem::path folder) { chosen() = std::move(folder); }

eng::DataNode load(std::string_view relativePath) { return eng::DataDocument::load(folder() / relativePath); }

std::optional<eng::DataNode> read(std::string_view relativePath) {
    try {
        return load(relativePath);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        return std::nullopt;
    }
}

}  // namespace Assets
