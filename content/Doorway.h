#pragma once
#include "engine/data/DataReader.h"

namespace eng {
class Object;
}
class PartKit;

// A doorway's frame and its double door under `parent`, from a data entry {"at", "yaw", "width",
// "side"}: the opening is `width` wide across the door's local x (the wall), centred at `at` and
// turned by `yaw` degrees; the two leaves hang on the wall's face on `side` (+1 or -1 along local
// z) and stand open, folded back flat against that face, until the mother's hand is near and "e"
// closes them. Open, they lie outside the passage, so no one's way through is ever blocked.
eng::Object* buildDoorway(const PartKit& kit, eng::Object& parent, const eng::DataNode& node);
