#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

// The run's settings: a registry of known keys, each with a type and a default, overridden by the
// JSON object of `--settings FILE`. Modules declare their keys at start-up, before the front end
// loads the file; they read typed values at any time. A bad file or value is an error line and the
// run goes on with defaults. Main thread only. The run's settings belong to its Services.
class Settings {
public:
    enum class Type { Bool, Int, Float, String, Object };

    Settings();  // declares the platform's own keys (networkReachable)

    // A key declared twice with the same type and default is fine; any other second declaration
    // is an error line and the first one stays.
    void declareBool(std::string key, bool defaultValue);
    void declareInt(std::string key, int defaultValue);
    void declareFloat(std::string key, double defaultValue);  // a JSON number; integers too
    void declareString(std::string key, std::string defaultValue);
    void declareObject(std::string key, nlohmann::json defaultValue = nlohmann::json::object());

    // Every key back to its default, then the object's values over them. False when the text is
    // unreadable, not JSON or not an object (all defaults then). An unknown key or a value of the
    // wrong type is an error line naming the key; the other keys still apply.
    bool loadFile(const std::filesystem::path& file);
    bool loadString(std::string_view text, std::string_view source = "settings text");

    // An undeclared key, or one read as another type than declared, is an error line and reads
    // as false, 0, "" or {}.
    bool getBool(std::string_view key) const;
    int getInt(std::string_view key) const;
    double getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    nlohmann::json getObject(std::string_view key) const;

    bool isDeclared(std::string_view key) const { return entries_.find(key) != entries_.end(); }

private:
    struct Entry {
        Type type;
        nlohmann::json defaultValue;
        nlohmann::json value;
    };

    void declare(std::string key, Type type, nlohmann::json defaultValue);
    const nlohmann::json* find(std::string_view key, Type asType) const;
    void resetToDefaults();

    std::map<std::string, Entry, std::less<>> entries_;
    bool loaded_ = false;
};

namespace SettingKeys {
inline constexpr std::string_view networkReachable = "networkReachable";  // bool, default true
}  // namespace SettingKeys

}  // namespace eng
