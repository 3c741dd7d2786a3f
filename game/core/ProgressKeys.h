#pragma once
#include <string>
#include <string_view>

// The progress store's keys: everything the game remembers between runs. Exact, case-sensitive.
namespace ProgressKeys {

// Episode 1 levels, 0 to 9.
inline constexpr std::string_view CurentLevel = "CurentLevel";
inline constexpr std::string_view UnlockedLevel = "UnlockedLevel";  // reaches 10; skips may push it higher

// Episode 2 levels, 0 to 9.
inline constexpr std::string_view Ep2_currentLvl = "Ep2_currentLvl";
inline constexpr std::string_view EP2_UnlockedLevel = "EP2_UnlockedLevel";

inline constexpr std::string_view Points = "Points";
inline constexpr std::string_view epv = "epv";  // 1 once Episode 2 was opened

// The outfit: the selected item of each category, and the ownership keys' prefixes.
inline constexpr std::string_view ShirtNo = "ShirtNo";
inline constexpr std::string_view PentNo = "PentNo";
inline constexpr std::string_view HairNo = "HairNo";
inline constexpr std::string_view HatNo = "HatNo";  // absent: no hat; 0: the first hat
inline constexpr std::string_view ShoeNo = "ShoeNo";
inline constexpr std::string_view ShirtOwn = "ShirtOwn";
inline constexpr std::string_view PentOwn = "PentOwn";
inline constexpr std::string_view HairOwn = "HairOwn";
inline constexpr std::string_view HatOwn = "HatOwn";
inline constexpr std::string_view ShoesOwn = "ShoesOwn";

// Ad and popup switches.
inline constexpr std::string_view AmazonAds = "AmazonAds";
inline constexpr std::string_view banner = "banner";
inline constexpr std::string_view PAK = "PAK";
inline constexpr std::string_view POP = "POP";
inline constexpr std::string_view Show_Ads = "Show_Ads";

// The player's settings (game/core/PlayerSettings): volumes in percent, 0 to 100, and switches 0 or 1.
inline constexpr std::string_view Settings_MusicVolume = "Settings_MusicVolume";
inline constexpr std::string_view Settings_SoundVolume = "Settings_SoundVolume";
inline constexpr std::string_view Settings_SpeechVolume = "Settings_SpeechVolume";
inline constexpr std::string_view Settings_Speech = "Settings_Speech";
inline constexpr std::string_view Settings_Fullscreen = "Settings_Fullscreen";

// The ownership key of item `index` of a category: the prefix and the index in decimal ("HatOwn2").
inline std::string ownershipKey(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}

}  // namespace ProgressKeys
