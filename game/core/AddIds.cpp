/*
 * Holds one class-wide set of ids and build data and replaces it whole when the settings load.
 * load() starts from a fresh set of defaults, looks up each name of the setting in the field
 * table, and lets apply() check the value's type and form before storing it. A bad entry costs
 * only itself: an error is logged and the default stays. The getters hand out the shared set
 * without locking, so load() must not run while another thread reads.
 */
#include "game/core/AddIds.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <variant>

namespace {

// The member initialisers are the defaults, so a newly made Values is already a full set.
struct Values {
    // The primary network's published test units, until the settings name the game's own.
    std::string AdmobBannerId = "ca-app-pub-3940256099942544/6300978111";
    std::string AdmobInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    std::string AdmobNativeBannerId;
    std::string VideoAdId = "0000000";
    std::string Appkey = "00000000";
    std::string propertyID = "UA-000000000-01";
    std::string MoreGamesURL = "https://play.google.com/store/apps/developer?id=Quorvel";
    std::string AdmobBannerId_Amazon = "ca-app-pub-3940256099942544/6300978111";
    std::string AdmobInterstitialId_Amazon = "ca-app-pub-3940256099942544/1033173712";
    std::string AmazonPropertyID;
    std::string AppID = "app000000000000000000";
    std::string InterstitialZoneID = "vz000000000000000000";

    std::string AppName = "Family Day";
    std::string Package = std::string(eng::Device::applicationId);
    // Taken from eng::Device, unlike AVersion below, which is a literal kept by hand.
    std::string Version = std::string(eng::Device::applicationVersion);
    int Bundle = 7;
    std::string KeyPass;  // a secret: only ever from the settings file
    std::string KeyPath = "assets/1Keystore/familyday.keystore";

    std::string AAppName = "Family Day";
    std::string APackage = std::string(eng::Device::applicationId);
    std::string AVersion = "1.2";
    int ABundle = 2;
    std::string AKeyPass;
    std::string AKeyPath = "assets/1Keystore/familyday.keystore";
};

// The empty check is needed because all_of is true for an empty range.
bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "ca-app-pub-", a 16-digit publisher number, "/", a 10-digit unit number.
bool isAdUnit(std::string_view s) {
    constexpr std::string_view prefix = "ca-app-pub-";
    // 11 characters of prefix, 16 digits, the slash at index 27 and 10 digits from index 28 make
    // 38. The size test comes first, so s[27] and the substr calls stay in range.
    return s.size() == 38 && s.starts_with(prefix) && isDigits(s.substr(11, 16)) && s[27] == '/' &&
           isDigits(s.substr(28));
}

bool isAdUnitOrEmpty(std::string_view s) { return s.empty() || isAdUnit(s); }

bool isGameId(std::string_view s) { return s.size() == 7 && isDigits(s); }

bool isAppKey(std::string_view s) {
    // Upper-case letters fail: "0a1b2c3d" passes, "0A1B2C3D" does not.
    return s.size() == 8 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "UA-", the 9-digit account number, "-", the 2-digit property number.
bool isTrackingId(std::string_view s) {
    // 3 + 9 + 1 + 2 = 15, with the second hyphen at index 12 and the last two digits from index
    // 13.
    return s.size() == 15 && s.starts_with("UA-") && isDigits(s.substr(3, 9)) && s[12] == '-' && isDigits(s.substr(13));
}

// For this id and the zone id only the length in bytes is checked.
bool isAppId(std::string_view s) { return s.size() == 21; }
bool isZoneId(std::string_view s) { return s.size() == 20; }

bool isTrackingIdOrEmpty(std::string_view s) { return s.empty() || isTrackingId(s); }

bool isWebAddress(std::string_view s) {
    // Characters 0x21 to 0x7e pass, so spaces, control characters and non-ASCII bytes are refused,
    // whether char is signed or not.
    return (s.starts_with("https://") || s.starts_with("http://")) &&
           std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// One row of the name table. The member pointer tells apply() both where the value goes and which
// JSON type it must have.
struct Field {
    std::string_view name;
    std::variant<std::string Values::*, int Values::*> member;
    bool (*valid)(std::string_view) = nullptr;  // null: any string
    // The wording for the error line when `valid` refuses a value; a row without a check needs
    // none.
    std::string_view form = {};
};

// The account fields are checked against their form; the build data by type only.
const Field fields[] = {
    {"AdmobBannerId", &Values::AdmobBannerId, isAdUnit, "an ad unit id (ca-app-pub-<16 digits>/<10 digits>)"},
    {"AdmobInterstitialId", &Values::AdmobInterstitialId, isAdUnit,
     "an ad unit id (ca-app-pub-<16 digits>/<10 digits>)"},
    {"AdmobNativeBannerId", &Values::AdmobNativeBannerId, isAdUnitOrEmpty, "empty or an ad unit id"},
    {"VideoAdId", &Values::VideoAdId, isGameId, "7 decimal digits"},
    {"Appkey", &Values::Appkey, isAppKey, "8 lower-case hexadecimal characters"},
    {"propertyID", &Values::propertyID, isTrackingId, "a tracking id (UA-<9 digits>-<2 digits>)"},
    {"MoreGamesURL", &Values::MoreGamesURL, isWebAddress, "an http or https address"},
    {"AdmobBannerId_Amazon", &Values::AdmobBannerId_Amazon, isAdUnit,
     "an ad unit id (ca-app-pub-<16 digits>/<10 digits>)"},
    {"AdmobInterstitialId_Amazon", &Values::AdmobInterstitialId_Amazon, isAdUnit,
     "an ad unit id (ca-app-pub-<16 digits>/<10 digits>)"},
    {"AmazonPropertyID", &Values::AmazonPropertyID, isTrackingIdOrEmpty,
     "empty or a tracking id (UA-<9 digits>-<2 digits>)"},
    {"AppID", &Values::AppID, isAppId, "21 characters"},
    {"InterstitialZoneID", &Values::InterstitialZoneID, isZoneId, "20 characters"},
    {"AppName", &Values::AppName},
    {"Package", &Values::Package},
    {"Version", &Values::Version},
    {"Bundle", &Values::Bundle},
    {"KeyPass", &Values::KeyPass},
    {"KeyPath", &Values::KeyPath},
    {"AAppName", &Values::AAppName},
    {"APackage", &Values::APackage},
    {"AVersion", &Values::AVersion},
    {"ABundle", &Values::ABundle},
    {"AKeyPass", &Values::AKeyPass},
    {"AKeyPath", &Values::AKeyPath},
};

// The unsigned case comes first because is_number_integer() is true for unsigned numbers too, and
// reading a huge one as int64_t could wrap: 18446744073709551615 would become -1 and seem to fit.
// 2147483647 passes, 2147483648 does not, and 7.0 is refused as a floating-point number.
bool fitsInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max());
    return v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
           v.get<int64_t>() <= std::numeric_limits<int>::max();
}

// Error lines name the field and never quote the value: a password may sit in the wrong field.
void apply(Values& values, const Field& field, const nlohmann::json& value) {
    std::string where = "AddIds: \"" + std::string(field.name) + "\" in the setting ";
    // get_if gives null when the row holds an int member. The variant has just these two kinds, so
    // std::get in the else branch cannot throw.
    if (auto* text = std::get_if<std::string Values::*>(&field.member)) {
        if (!value.is_string()) {
            eng::Log::error(where + "should be a string, not " + value.type_name() + "; keeping the default");
            return;
        }
        // The type test has to come before this: get_ref throws when the value is not a string.
        const auto& s = value.get_ref<const std::string&>();
        if (field.valid && !field.valid(s)) {
            eng::Log::error(where + "is not " + std::string(field.form) + "; keeping the default");
            return;
        }
        // `text` points at the member pointer inside the row, so it is dereferenced once before
        // being applied to `values`.
        values.*(*text) = s;
    } else {
        if (!fitsInt(value)) {
            eng::Log::error(where + "should be a 32-bit integer, not " + value.type_name() + "; keeping the default");
            return;
        }
        values.*std::get<int Values::*>(field.member) = value.get<int>();
    }
}

struct State {
    Values values;
};

// Class-wide like the fields it stands for: read-only data that any code may ask for, engine or
// not, set once when the run's settings are loaded.
State& state() {
    // Built with the defaults on the first call, so the getters work even if load() has not run.
    static State s;
    return s;
}

const Values& values() { return state().values; }

}  // namespace

void AddIds::declareSettings(eng::Settings& settings) { settings.declareObject(std::string(settingKey)); }

void AddIds::load(const eng::Settings& settings) {
    // Starts from the defaults, not the current values: if one load sets Bundle to 9 and the next
    // leaves it out, Bundle is 7 again.
    Values fresh;
    // Held in a local: a range-for over items() of the returned temporary would walk freed memory.
    const nlohmann::json overrides = settings.getObject(settingKey);
    for (const auto& [name, value] : overrides.items()) {
        // Names match exactly, so "bundle" does not find "Bundle". `name` is a structured binding,
        // which not every compiler lets a lambda capture directly, hence the init-capture.
        auto field =
            std::find_if(std::begin(fields), std::end(fields), [&key = name](const Field& f) { return f.name == key; });
        if (field == std::end(fields)) {
            eng::Log::error("AddIds: the setting names \"" + name + "\", which is not a field of AddIds; ignored");
            continue;
        }
        apply(fresh, *field, value);
    }
    // Stored only after the loop, so an exception on the way leaves the old set as it was.
    // References from earlier getter calls stay bound to the same strings and now show the new
    // text, but a string_view or c_str() pointer taken from them may dangle.
    state().values = std::move(fresh);
}

// The string getters return references into the shared set; a caller that needs the old text after
// another load() must copy it.
const std::string& AddIds::AdmobBannerId() { return values().AdmobBannerId; }
const std::string& AddIds::AdmobInterstitialId() { return values().AdmobInterstitialId; }
const std::string& AddIds::AdmobNativeBannerId() { return values().AdmobNativeBannerId; }
const std::string& AddIds::VideoAdId() { return values().VideoAdId; }
const std::string& AddIds::Appkey() { return values().Appkey; }
const std::string& AddIds::propertyID() { return values().propertyID; }
const std::string& AddIds::MoreGamesURL() { return values().MoreGamesURL; }
const std::string& AddIds::AdmobBannerId_Amazon() { return values().AdmobBannerId_Amazon; }
const std::string& AddIds::AdmobInterstitialId_Amazon() { return values().AdmobInterstitialId_Amazon; }
const std::string& AddIds::AmazonPropertyID() { return values().AmazonPropertyID; }
const std::string& AddIds::AppID() { return values().AppID; }
const std::string& AddIds::InterstitialZoneID() { return values().InterstitialZoneID; }

const std::string& AddIds::AppName() { return values().AppName; }
const std::string& AddIds::Package() { return values().Package; }
const std::string& AddIds::Version() { return values().Version; }
// Returned by value, so a number kept by the caller does not follow a later load().
int AddIds::Bundle() { return values().Bundle; }
const std::string& AddIds::KeyPass() { return values().KeyPass; }
const std::string& AddIds::KeyPath() { return values().KeyPath; }

const std::string& AddIds::AAppName() { return values().AAppName; }
const std::string& AddIds::APackage() { return values().APackage; }
const std::string& AddIds::AVersion() { return values().AVersion; }
int AddIds::ABundle() { return values().ABundle; }
const std::string& AddIds::AKeyPass() { return values().AKeyPass; }
const std::string& AddIds::AKeyPath() { return values().AKeyPath; }
