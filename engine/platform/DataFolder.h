#pragma once
#include <filesystem>
#include <string_view>

namespace eng {

// The persistent data folder: the `--data-dir` override when one is given, else
// $XDG_DATA_HOME/familyday, else ~/.local/share/familyday. Created, with its parents, on first use.
class DataFolder {
public:
    DataFolder() : DataFolder(std::filesystem::path()) {}
    explicit DataFolder(const std::filesystem::path& overridePath);  // empty: the default place

    const std::filesystem::path& path() const;  // creates the folder on first use
    std::filesystem::path file(std::string_view name) const { return path() / name; }

    static std::filesystem::path defaultPath();

private:
    std::filesystem::path path_;
    mutable bool ensured_ = false;
};

}  // namespace eng
