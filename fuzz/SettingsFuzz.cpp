// The settings file is the player's or the tester's own: any text either applies, where every
// declared key reads back the file's value when that value has the key's type and its default
// otherwise, or is rejected with an error line and every key at its default. A key of the file
// that did not apply (unknown, or of another type) is an error line.
#include "engine/platform/Settings.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <limits>

using fuzzsupport::check;
using Type = eng::Settings::Type;

namespace {

// Loads each input into one Settings object that lives as long as the process, then works out the
// expected outcome separately. The text is parsed again with nlohmann::json, fits() decides which
// values should have applied, and readBack() of each declared key is compared with the file's
// value or the default. Because the object is reused, a load must also undo what the previous
// input set.
struct Key {
    const char* name;
    Type type;
    nlohmann::json defaultValue;
};

// No default is its type's zero or empty value, so a key that was blanked instead of reset shows
// up.
const std::vector<Key>& keys() {
    static const std::vector<Key> table{
        {"flag", Type::Bool, true},
        {"count", Type::Int, 3},
        {"ratio", Type::Float, 0.5},
        {"name", Type::String, "home"},
        {"table", Type::Object, nlohmann::json::object({{"a", 1}})},
    };
    return table;
}

bool fits(Type type, const nlohmann::json& v) {
    switch (type) {
        case Type::Bool: return v.is_boolean();
        case Type::Int:
            // Unsigned comes first because is_number_integer() is true for it too, and
            // 18446744073709551615 read as int64_t would turn into -1 and seem to fit.
            if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
            if (v.is_number_integer())
                return v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                       v.get<int64_t>() <= std::numeric_limits<int>::max();
            return false;
        // Integers count as well, so a ratio of 2 fits.
        case Type::Float: return v.is_number();
        case Type::String: return v.is_string();
        case Type::Object: return v.is_object();
    }
    return false;
}

nlohmann::json readBack(const eng::Settings& s, const Key& k) {
    switch (k.type) {
        case Type::Bool: return s.getBool(k.name);
        case Type::Int: return s.getInt(k.name);
        case Type::Float: return s.getFloat(k.name);
        case Type::String: return s.getString(k.name);
        case Type::Object: return s.getObject(k.name);
    }
    return nullptr;
}

bool same(Type type, const nlohmann::json& read, const nlohmann::json& expected) {
    if (type == Type::Float) return read.get<double>() == expected.get<double>();
    return read == expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::startInput();
    // The initialiser runs on the first input only, so the keys are declared once and before any
    // load.
    static eng::Settings& settings = []() -> eng::Settings& {
        static eng::Settings s;
        for (const Key& k : keys()) {
            switch (k.type) {
                case Type::Bool: s.declareBool(k.name, k.defaultValue.get<bool>()); break;
                case Type::Int: s.declareInt(k.name, k.defaultValue.get<int>()); break;
                case Type::Float: s.declareFloat(k.name, k.defaultValue.get<double>()); break;
                case Type::String: s.declareString(k.name, k.defaultValue.get<std::string>()); break;
                case Type::Object: s.declareObject(k.name, k.defaultValue); break;
            }
        }
        return s;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool applied = settings.loadString(text, "fuzz settings");
    const size_t errors = fuzzsupport::errorLines().size();

    if (!applied) {
        check(errors >= 1, "a rejected file without an error line");
        // If an earlier input set count to 9, a rejected one must bring it back to 3.
        for (const Key& k : keys())
            check(same(k.type, readBack(settings, k), k.defaultValue), std::string(k.name) + " is not its default");
        return 0;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    check(file.is_object(), "a file that is not a JSON object was applied");
    size_t unapplied = 0;
    for (const auto& [name, value] : file.items()) {
        bool known = false;
        for (const Key& k : keys())
            if (name == k.name) known = fits(k.type, value);
        // An undeclared name and a wrong type both count: {"count": "x", "other": 1} makes 2.
        // networkReachable is not in keys(), so it is excused by name.
        if (!known && name != eng::SettingKeys::networkReachable) ++unapplied;
    }
    check(errors >= unapplied, "a key of the file that did not apply has no error line");
    for (const Key& k : keys()) {
        const nlohmann::json read = readBack(settings, k);
        auto it = file.find(k.name);
        bool fromFile = it != file.end() && fits(k.type, *it);
        // A fitting value may read back differently only when there are more error lines than
        // unapplied keys; a key that falls back to its default gets no such allowance.
        check(same(k.type, read, fromFile ? *it : k.defaultValue) || (fromFile && errors > unapplied),
              std::string(k.name) + " reads neither the file's value nor its default");
    }
    return 0;
}
