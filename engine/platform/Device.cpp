/*
 * Gives the device a persistent identity and relays its keep-awake and fullscreen switches. The id
 * is read from the data folder, checked for its exact form, and replaced when absent or malformed;
 * the other constructors touch no disk. Each switch stores its state, then traces the change, then
 * calls its hook.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace eng {
namespace {

// 8-4-4-4-12 lower-case hex digits, as newDeviceId() writes them.
bool looksLikeDeviceId(std::string_view id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = id[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID.
std::string newDeviceId() {
    std::random_device random;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t word = random();
        for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
    }
    // The high four bits hold the version, 4, so 0xab becomes 0x4b.
    bytes[6] = (bytes[6] & 0x0f) | 0x40;
    // The top two bits hold the UUID variant, binary 10, so 0xff becomes 0xbf.
    bytes[8] = (bytes[8] & 0x3f) | 0x80;
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // Dashes go before these bytes, which puts them at string positions 8, 13, 18 and 23,
        // where looksLikeDeviceId() expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += hex[bytes[i] >> 4];
        id += hex[bytes[i] & 0x0f];
    }
    return id;
}

std::string loadOrCreateDeviceId(const DataFolder& folder) {
    std::filesystem::path file = folder.file("device_id");
    FileRead read = readFile(file);
    std::string stored = read.text;
    // Trims trailing whitespace, since the file is written with a newline that would make the text
    // 37 characters long and fail the check. Text of nothing but whitespace ends up empty.
    stored.erase(
        std::find_if(stored.rbegin(), stored.rend(), [](char c) { return !std::isspace((unsigned char)c); }).base(),
        stored.end());
    if (read.ok && looksLikeDeviceId(stored)) return stored;

    if (read.ok)
        Log::warning("Device: " + file.string() + " is empty or holds no device id; writing a new one");
    else if (!read.missing)
        Log::warning("Device: " + read.error + "; writing a new device id");
    std::string id = newDeviceId();
    // A failed write is not fatal: the new id still serves this run.
    if (std::string error = writeFileAtomically(file, id + "\n"); !error.empty())
        Log::error("Device: cannot keep the device id, " + error + "; it will change on the next run");
    return id;
}

}  // namespace

Device::Device(const DataFolder& folder, const Settings& settings)
    : settings_(settings), id_(loadOrCreateDeviceId(folder)), dataPath_(folder.path()) {}

Device::Device(const Settings& settings) : Device(newDeviceId(), settings) {}

Device::Device(std::string id, const Settings& settings) : settings_(settings), id_(std::move(id)) {}

bool Device::networkReachable() const { return settings_.getBool(SettingKeys::networkReachable); }

void Device::setKeepAwake(bool on) {
    if (on == keepAwake_) return;
    // Stored before the hook runs, so a hook that sets the same value again returns at once
    // instead of recursing.
    keepAwake_ = on;
    if (trace_ && trace_->enabled()) trace_->emit("keep_awake", {{"value", on}});
    if (keepAwakeHook_) keepAwakeHook_(on);
}

void Device::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    if (trace_ && trace_->enabled()) trace_->emit("fullscreen", {{"value", on}});
    if (fullscreenHook_) fullscreenHook_(on);
}

}  // namespace eng
