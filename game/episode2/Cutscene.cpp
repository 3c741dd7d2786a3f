/*
 * Turns a cutscene number into its name through a table indexed by value. It takes a plain int, so
 * a number that matches no cutscene can be passed and still yields printable text.
 */
#include "game/episode2/Cutscene.h"

namespace {
// The order must follow the enum, since position is the value: index 7 is "Fridge". An entry too
// many does not compile, but one too few leaves a null pointer at the end, so a new cutscene needs
// its enum value, the count and a name here together.
constexpr const char* names[CutsceneCount] = {"EnterCar_Player",
                                              "ExitCar_Player",
                                              "Starting_Mom",
                                              "EnteringHospital",
                                              "MomLabour_Deleivery",
                                              "Delevery2",
                                              "BabiesCry_Lvl3Start",
                                              "Fridge",
                                              "Oven",
                                              "BabiesMilk",
                                              "BabyCry_Lvl5Start",
                                              "BabyToys1",
                                              "BabyToys2_Lvl5End",
                                              "BabiesBath_Lvl6Start",
                                              "BabiesBath_Continue",
                                              "BabisBath_2",
                                              "BabiesBath3_Finished",
                                              "Cooking",
                                              "BabiesFood",
                                              "FadeCar",
                                              "Park_Stuff",
                                              "Babies_Sick_Lvl9Start",
                                              "Fade2",
                                              "DrCheckUp_Lvl9",
                                              "BabiesMilk_Sleep_Lvl9"};
}  // namespace

// Both bounds are checked before indexing: 24 is the last valid value, and -1 or 25 gives "?".
const char* cutsceneName(int value) { return value >= 0 && value < CutsceneCount ? names[value] : "?"; }
