#include "content/Assets.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <system_error>

namespace {
std::filesystem::path executableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path findFolder() {
    std::filesystem::path exe = executableFolder();
    for (const std::filesystem::path& candidate : {exe / "assets", exe.parent_path() / "assets"}) {
        std::error_code ec;
        if (!exe.empty() && std::filesystem::is_directory(candidate / "menus", ec)) return candidate;
    }
    return FAMILYDAY_SOURCE_ASSETS;
}
}  // namespace

namespace Assets {

std::filesystem::path folder() {
    static const std::filesystem::path found = findFolder();
    return found;
}

std::optional<nlohmann::json> loadJson(std::string_view relativePath) {
    std::filesystem::path file = folder() / relativePath;
    eng::FileRead read = eng::readFile(file);
    if (!read.ok) {
        eng::Log::error("cannot read the asset " + file.string() + ": " +
                        (read.missing ? std::string("no such file") : read.error));
        return std::nullopt;
    }
    std::string error;
    auto json = eng::parseJson(read.text, error);
    if (!json) eng::Log::error("the asset " + file.string() + " is not valid JSON: " + error);
    return json;
}

}  // namespace Assets
