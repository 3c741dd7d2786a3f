// The progress store's file lives on the player's disk, where anything can happen to it: any bytes
// in prefs.json either load to the values they hold, which flush and load again to the same
// values, or are rejected with an error line, the store empty and the bytes kept on disk (aside,
// under another name) where the player's progress can still be recovered from.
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
    const bool rejected = !fuzzsupport::errorLines().empty();
    check(kept(bytes), "the file's bytes are no longer on disk after loading");

    // What the bytes say, where they are an object of int32 values.
    const nlohmann::json file = nlohmann::json::parse(bytes, nullptr, false);
    std::map<std::string, int32_t> values;
    if (!rejected) {
        check(file.is_object(), "a file that is not a JSON object loaded");
        for (const auto& [key, value] : file.items()) {
            check(value.is_number_integer(), "a value that is not an integer loaded");
            check(store.has(key), "a key of the file is missing from the store");
            check(nlohmann::json(store.read(key)) == value, "a value of the file reads as another");
            values[key] = store.read(key);
        }
    } else {
        if (file.is_object())
            for (const auto& [key, value] : file.items()) check(!store.has(key), "a rejected file left a value");
        check(!store.has(marker), "a rejected file left a value");
    }

    // A write makes the store dirty, so the flush reaches the disk.
    store.write(marker, 7);
    values[std::string(marker)] = 7;
    store.flush();
    check(fuzzsupport::errorLines().size() == (rejected ? 1u : 0u), "the flush logged an error");
    if (rejected) check(kept(bytes), "the flush lost the rejected bytes");

    fuzzsupport::startInput();
    eng::FilePrefStore again(folder());
    check(fuzzsupport::errorLines().empty(), "the flushed file does not load again");
    for (const auto& [key, value] : values)
        check(again.has(key) && again.read(key) == value, "the flushed file loads to other values");
    return 0;
}
