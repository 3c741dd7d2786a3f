#pragma once
#include "engine/platform/Settings.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class DataFolder;
class Trace;

// Facts about the device the game runs on, and the keep-awake switch.
class Device {
public:
    struct ScreenSize {
        int width = 1280;
        int height = 720;
    };

    static constexpr std::string_view applicationId = "com.quorvel.familyday";
    static constexpr std::string_view applicationVersion = FAMILYDAY_VERSION;  // set by the build

    // Reads the device id from `device_id` in the folder, or creates it there once. `settings`
    // must outlive the device.
    Device(const DataFolder& folder, const Settings& settings);
    // A device that keeps nothing on disk: a new id for this process only, or the given one
    // (tests and tools).
    explicit Device(const Settings& settings);
    Device(std::string id, const Settings& settings);

    // A random UUID-like hex string, the same on every run with this data folder.
    const std::string& id() const { return id_; }

    bool networkReachable() const;  // the `networkReachable` setting

    // The persistent data folder the device was made on; empty for a device that keeps nothing.
    const std::filesystem::path& dataPath() const { return dataPath_; }

    ScreenSize screenSize() const { return screen_; }
    void setScreenSize(int width, int height) { screen_ = {width, height}; }  // the front end, on resize

    bool keepAwake() const { return keepAwake_; }
    // A change is a `keep_awake` trace event and a call of the hook (the desktop front end
    // disables the screen saver there); setting the current value again does nothing.
    void setKeepAwake(bool on);
    void setKeepAwakeHook(std::function<void(bool)> hook) { keepAwakeHook_ = std::move(hook); }
    bool fullscreen() const { return fullscreen_; }
    // A change is a `fullscreen` trace event and a call of the hook (the desktop front end
    // switches its window there); setting the current value again does nothing.
    void setFullscreen(bool on);
    void setFullscreenHook(std::function<void(bool)> hook) { fullscreenHook_ = std::move(hook); }
    // The front end's own switch (F11): the state only, no hook.
    void noteFullscreen(bool on) { fullscreen_ = on; }
    void setTrace(Trace* trace) { trace_ = trace; }  // Services wires the run's trace in

private:
    const Settings& settings_;
    Trace* trace_ = nullptr;
    std::string id_;
    std::filesystem::path dataPath_;
    ScreenSize screen_;
    bool keepAwake_ = false;
    std::function<void(bool)> keepAwakeHook_;
    bool fullscreen_ = false;
    std::function<void(bool)> fullscreenHook_;
};

}  // namespace eng
