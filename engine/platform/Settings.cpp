/*
 * Holds declared settings as JSON values tagged with a type and lets a JSON object override their
 * defaults. The typed declare calls funnel into declare, a load resets the entries and then
 * applies the members that fit, and the typed getters go through find. Defaults and loaded values
 * both pass through fits, so a getter's conversion does not meet a JSON value of the wrong kind. A
 * load changes only entries that already exist, so declarations have to come first.
 */
#include "engine/platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/data/DataReader.h"
#include "engine/platform/Files.h"

#include <limits>

namespace eng {
namespace {

const char* nameOf(Settings::Type type) {
    switch (type) {
        case Settings::Type::Bool: return "bool";
        case Settings::Type::Int: return "int (32-bit)";
        case Settings::Type::Float: return "number";
        case Settings::Type::String: return "string";
        case Settings::Type::Object: return "object";
    }
    return "?";
}

bool fits(Settings::Type type, const nlohmann::json& value) {
    switch (type) {
        case Settings::Type::Bool: return value.is_boolean();
        case Settings::Type::Int:
            // Compared as uint64_t, because a value above the int64_t range would wrap in the
            // signed test below: 18446744073709551615 would turn into -1 and pass. 2147483648 is
            // refused here, one above the largest int.
            if (value.is_number_unsigned()) return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
            return value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int>::max();
        case Settings::Type::Float: return value.is_number();
        case Settings::Type::String: return value.is_string();
        case Settings::Type::Object: return value.is_object();
    }
    return false;
}

// The value of a setting of `type` in a settings file, or a DataError at its key.
nlohmann::json valueOf(Settings::Type type, const DataNode& node) {
    if (fits(type, node.json())) return node.json();
    node.fail(std::string("a ") + nameOf(type) + ", not " + node.json().dump());
}

}  // namespace

Settings::Settings() { declareBool(std::string(SettingKeys::networkReachable), true); }

void Settings::declareBool(std::string key, bool defaultValue) { declare(std::move(key), Type::Bool, defaultValue); }
void Settings::declareInt(std::string key, int defaultValue) { declare(std::move(key), Type::Int, defaultValue); }
void Settings::declareFloat(std::string key, double defaultValue) {
    declare(std::move(key), Type::Float, defaultValue);
}
void Settings::declareString(std::string key, std::string defaultValue) {
    declare(std::move(key), Type::String, std::move(defaultValue));
}
void Settings::declareObject(std::string key, nlohmann::json defaultValue) {
    declare(std::move(key), Type::Object, std::move(defaultValue));
}

void Settings::declare(std::string key, Type type, nlohmann::json defaultValue) {
    // Only declareObject can be refused here, since its default may be any JSON: an array is
    // logged and the key stays undeclared. The other declare calls build a default of the matching
    // kind.
    if (!fits(type, defaultValue)) {
        Log::error("Settings: \"" + key + "\" is declared as " + nameOf(type) + " with the default " +
                   defaultValue.dump() + "; not declared");
        return;
    }
    if (auto it = entries_.find(key); it != entries_.end()) {
        // The type is compared as well as the value because JSON numbers compare across kinds: an
        // int 1 and a float 1.0 count as equal.
        if (it->second.type != type || it->second.defaultValue != defaultValue)
            Log::error("Settings: \"" + key + "\" is declared twice, as " + nameOf(it->second.type) + " " +
                       it->second.defaultValue.dump() + " and as " + nameOf(type) + " " + defaultValue.dump() +
                       "; keeping the first");
        return;
    }
    if (loaded_)
        Log::warning("Settings: \"" + key +
                     "\" is declared after the settings were loaded; it keeps its default. "
                     "Declare it at start-up");
    // Copied before defaultValue is moved into the entry, which needs both: value is what a load
    // overrides, defaultValue what a reset restores.
    nlohmann::json value = defaultValue;
    entries_.emplace(std::move(key), Entry{type, std::move(defaultValue), std::move(value)});
}

void Settings::resetToDefaults() {
    for (auto& [key, entry] : entries_) entry.value = entry.defaultValue;
}

bool Settings::loadFile(const std::filesystem::path& file) {
    FileRead read = readFile(file);
    if (!read.ok) {
        // Set even when the file cannot be read, so a declaration after the attempt still gets its
        // warning.
        loaded_ = true;
        resetToDefaults();
        Log::error("Settings: " + read.error + "; using the defaults");
        return false;
    }
    return loadString(read.text, file.string());
}

bool Settings::loadString(std::string_view text, std::string_view source) {
    loaded_ = true;
    // Resetting first means a key absent from this text falls back to its default instead of
    // keeping a value from an earlier load.
    resetToDefaults();
    std::string where(source);
    std::vector<std::pair<std::string, DataNode>> members;
    try {
        DataNode root = DataDocument::parse(text, where);
        if (!root.isObject()) root.fail(std::string("an object of settings, not a JSON ") + root.json().type_name());
        members = root.members();
    } catch (const DataError& e) {
        Log::error("Settings: " + describe(e) + "; using the defaults");
        return false;
    }
    for (const auto& [key, value] : members) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            Log::error("Settings: " + where + ": " + value.path() + ": expected a known setting; \"" + key +
                       "\" is ignored");
            continue;
        }
        Entry& entry = it->second;
        try {
            // A misfit throws out of valueOf before the assignment, so the entry still holds the
            // default from the reset above, and the loop goes on with the next key.
            entry.value = valueOf(entry.type, value);
        } catch (const DataError& e) {
            Log::error("Settings: " + describe(e) + "; \"" + key + "\" keeps its default " + entry.defaultValue.dump());
        }
    }
    return true;
}

const nlohmann::json* Settings::find(std::string_view key, Type asType) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        Log::error("Settings: \"" + std::string(key) + "\" was never declared; declare it at start-up");
        return nullptr;
    }
    // The match is exact, with no numeric conversion: getFloat on a key declared Int logs an error
    // and returns 0.0, although the same number would be accepted for a Float key in a file.
    if (it->second.type != asType) {
        Log::error("Settings: \"" + std::string(key) + "\" is a " + nameOf(it->second.type) + ", read as " +
                   nameOf(asType));
        return nullptr;
    }
    // Points into the stored entry, whose value a later load overwrites; the getters copy from it
    // at once and do not keep the pointer.
    return &it->second.value;
}

bool Settings::getBool(std::string_view key) const {
    const nlohmann::json* value = find(key, Type::Bool);
    return value && value->get<bool>();
}

int Settings::getInt(std::string_view key) const {
    const nlohmann::json* value = find(key, Type::Int);
    return value ? value->get<int>() : 0;
}

double Settings::getFloat(std::string_view key) const {
    const nlohmann::json* value = find(key, Type::Float);
    return value ? value->get<double>() : 0.0;
}

std::string Settings::getString(std::string_view key) const {
    const nlohmann::json* value = find(key, Type::String);
    return value ? value->get<std::string>() : std::string();
}

nlohmann::json Settings::getObject(std::string_view key) const {
    const nlohmann::json* value = find(key, Type::Object);
    return value ? *value : nlohmann::json::object();
}

}  // namespace eng
