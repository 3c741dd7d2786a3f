#pragma once
#include <string_view>

// The scenes the screens load by name. The splash is the build's first scene and is never loaded
// by name.
namespace SceneNames {
inline constexpr std::string_view MainMenu = "Main Menu";
inline constexpr std::string_view ModeSelection = "Mode Selection";
inline constexpr std::string_view Customization = "Customization";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view LevelSelectionEp2 = "LevelSelectionEp2";
inline constexpr std::string_view GamePlay = "Game Play";
inline constexpr std::string_view GameEpisode2 = "GameEpisode2";
inline constexpr std::string_view Test = "Test";
inline constexpr std::string_view NativeAdScene = "NativeAdScene";
}  // namespace SceneNames
