#pragma once
#include <string_view>

namespace eng {
class Object;
class PrefStore;
}  // namespace eng

// The refresh that both level lists share. `buttons` holds one level button per level index;
// each button's child 0 is its unlock badge. With U the unlocked value under `unlockedKey` (read
// anew at every step): buttons 0 to U open without badges, button U + 1 shows its badge, later
// buttons keep the closed look the scene gave them. U at or past the last button opens them all.
namespace LevelButtons {
void refresh(eng::Object& buttons, const eng::PrefStore& store, std::string_view unlockedKey);
}
