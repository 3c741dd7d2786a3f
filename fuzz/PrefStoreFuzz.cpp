// The progress store's file lives on the player's disk, where anything can happen to it: an
// object's 32-bit integer values load and flush and load again to the same values, any other
// value is dropped with an error line, anything but an object loads nothing with an error line,
// and in every case the bytes stay on disk (aside, under another name) where the player's
// progress can still be recovered from.
#include "engine/platform/FilePrefStore.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using fuzzsupport::check;
namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path& folder() {
    // Memory-backed where there is one: the store syncs every flush, which on a disk costs more than the rest.
    std::error_code ec;
    static const fs::path path = (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                 ("fd-fuzz-prefs-" + std::to_string(::getpid()));
    return path;
}

// Some file in the folder holds exactly these bytes.
bool kept(const std::string& bytes) {
    for (const auto& entry : fs::directory_iterator(folder()))
        if (entry.is_regular_file() && contents(entry.path()) == bytes) return true;
    return false;
}

constexpr std::string_view marker = "fuzz.marker";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    fs::remove_all(folder());
    fs::create_directories(folder());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder() / "prefs.json", std::ios::binary) << bytes;

    eng::FilePrefStore store(folder());
    const size_t loadErrors = fuzzsupport::errorLines().size();
    check(kept(bytes), "the file's bytes are no longer on disk after loading");

    // What the bytes say: an object's int32 values load, any other value is dropped with an error
    // line; anything but an object loads nothing, with an error line.
    const nlohmann::json file = nlohmann::json::parse(bytes, nullptr, false);
    std::map<std::string, int32_t> values;
    if (file.is_object()) {
        bool dropped = false;
        for (const auto& [key, value] : file.items()) {
            const bool fits = value.is_number_integer() && value.get<int64_t>() >= INT32_MIN &&
                              value.get<int64_t>() <= INT32_MAX &&
                              !(value.is_number_unsigned() && value.get<uint64_t>() > INT32_MAX);
            if (fits) {
                check(store.has(key), "a key of the file is missing from the store");
                check(nlohmann::json(store.read(key)) == value, "a value of the file reads as another");
                values[key] = store.read(key);
            } else {
                check(!store.has(key), "a value that is not a 32-bit integer loaded");
                dropped = true;
            }
        }
        if (dropped) check(loadErrors > 0, "a dropped value was not logged");
    } else {
        check(loadErrors > 0, "a file that is not a JSON object loaded without an error line");
        check(!store.has(marker), "a rejected file left a value");
    }

    // A write makes the store dirty, so the flush reaches the disk.
    store.write(marker, 7);
    values[std::string(marker)] = 7;
    store.flush();
    check(fuzzsupport::errorLines().size() == loadErrors, "the flush logged an error");
    if (loadErrors > 0) check(kept(bytes), "the flush lost the bytes of a file it could not take whole");

    fuzzsupport::startInput();
    eng::FilePrefStore again(folder());
    check(fuzzsupport::errorLines().empty(), "the flushed file does not load again");
    for (const auto& [key, value] : values)
        check(again.has(key) && again.read(key) == value, "the flushed file loads to other values");
    return 0;
}
