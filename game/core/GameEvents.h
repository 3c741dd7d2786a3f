#pragma once
#include <string>

// The game's named moments, sent through eng::Events; assets/sounds/cues.json gives them their
// sounds. The engine adds "button_click" (any button) and the sound cues "scene:NAME".
namespace GameEvents {

inline const std::string taskDone = "task_done";              // a step of the level's chores is done
inline const std::string winPanel = "win_panel";              // the level-won panel comes up
inline const std::string failPanel = "fail_panel";            // the time-out panel comes up
inline const std::string drivingStarted = "driving_started";  // she is in the car and drives
inline const std::string drivingStopped = "driving_stopped";  // the drive ended with the level
inline const std::string babyPickedUp = "baby_picked_up";     // the baby in her arms, content
inline const std::string babyCries = "baby_cries";            // a baby is unhappy

}  // namespace GameEvents
