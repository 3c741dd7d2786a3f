#pragma once
#include "content/characters/Figure.h"

namespace eng {
class Engine;
class Object;
}  // namespace eng

// The mother from assets/characters/mother.json: her rounded figure (skin only, with her face) and
// the outfit roots, each with one child per item (0 to 4) and every item inactive, so whoever
// dresses her decides what she wears. Shoes1 and Shoes2 hold the left and the right shoe of each
// pair. Each item's pieces keep to the limbs they dress as the figure moves.
struct MotherModel {
    eng::Object* root = nullptr;
    Figure figure;
    eng::Object* Shirts = nullptr;
    eng::Object* Pents = nullptr;
    eng::Object* Hair = nullptr;
    eng::Object* Hats = nullptr;
    eng::Object* Shoes1 = nullptr;
    eng::Object* Shoes2 = nullptr;
};

// Builds her standing at the origin of `parent` (a root when null), facing +Z; the Animator of
// `parent` (or of the root) poses her. Without a render system the parts are there but draw
// nothing. A bad or missing file is an error line; the roots exist in any case, with fewer items.
MotherModel buildMotherModel(eng::Engine& engine, eng::Object* parent = nullptr);
