#include "content/characters/MotherModel.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/characters/Figure.h"
#include "engine/core/Engine.h"

#include <string>

namespace {
constexpr const char* file = "characters/mother.json";

// The limbs an outfit item dresses, each with the chain of rig parts from the Body's frame down to
// it. Items give their parts in her frame at rest, as she stands.
struct Limb {
    const char* key;
    eng::Object* Figure::*chain[2];
};
constexpr Limb limbs[] = {{"Body", {&Figure::body, nullptr}},       {"Head", {&Figure::body, &Figure::head}},
                          {"ArmL", {&Figure::body, &Figure::armL}}, {"ArmR", {&Figure::body, &Figure::armR}},
                          {"LegL", {&Figure::legL, nullptr}},       {"LegR", {&Figure::legR, nullptr}}};

// A group under `item` that keeps to the rig parts of `chain`, with `parts` moved into its frame.
void followingGroup(eng::Engine& engine, const PartKit& kit, eng::Object& item, const Figure& fig,
                    eng::Object* Figure::*const (&chain)[2], const eng::DataNode& parts, glm::vec3 shift = {}) {
    eng::Object* parent = &item;
    glm::vec3 pivot{0};
    for (eng::Object* Figure::*link : chain) {
        if (!link) break;
        eng::Object* limb = fig.*link;
        eng::Object* group = engine.createObject(limb->name(), parent);
        auto* follow = group->addComponent<FollowPart>();
        follow->part = limb;
        follow->follow();
        pivot += limb->transform().localPosition();
        parent = group;
    }
    kit.parts(*parent, parts, shift - pivot);
}

// One child per item of the category, all inactive; a bad item is one error line and is left
// empty, so the items keep their places in shop order. `foot` places items of one shoe (drawn
// for a foot at x = 0) on that leg.
void addItems(eng::Engine& engine, const PartKit& kit, eng::Object& root, const Figure& fig,
              const eng::DataNode& outfit, const std::string& category, const Limb* foot = nullptr) {
    std::vector<eng::DataNode> items = outfit[category].items();
    for (size_t i = 0; i < items.size(); ++i) {
        eng::Object* o = engine.createObject(category + " " + std::to_string(i), &root);
        o->setActive(false);
        try {
            items[i].allowOnly({"name", "Body", "Head", "ArmL", "ArmR", "LegL", "LegR", "Foot"});
            o->setName(items[i].stringOr("name", o->name()));
            if (foot) {
                float x = (fig.*(foot->chain[0]))->transform().localPosition().x;
                followingGroup(engine, kit, *o, fig, foot->chain, items[i]["Foot"], {x, 0, 0});
                continue;
            }
            for (const Limb& limb : limbs)
                if (auto parts = items[i].find(limb.key)) followingGroup(engine, kit, *o, fig, limb.chain, *parts);
        } catch (const eng::DataError& e) {
            eng::logDataError(e);
        }
    }
}
}  // namespace

MotherModel buildMotherModel(eng::Engine& engine, eng::Object* parent) {
    MotherModel m;
    m.root = engine.createObject("Mother", parent);
    PartKit kit(engine);
    FigureLook look;
    look.clothed = false;
    look.hairStyle = "none";  // her hair is one of the shop's
    m.figure = buildFigure(engine, kit, *m.root, look);
    m.Shirts = engine.createObject("Shirts", m.root);
    m.Pents = engine.createObject("Pents", m.root);
    m.Hair = engine.createObject("Hair", m.root);
    m.Hats = engine.createObject("Hats", m.root);
    m.Shoes1 = engine.createObject("Shoes1", m.root);
    m.Shoes2 = engine.createObject("Shoes2", m.root);

    try {
        eng::DataNode data = Assets::load(file);
        data.allowOnly({"outfit"});
        eng::DataNode outfit = data["outfit"];
        outfit.allowOnly({"Shirts", "Pents", "Hair", "Hats", "Shoes"});
        addItems(engine, kit, *m.Shirts, m.figure, outfit, "Shirts");
        addItems(engine, kit, *m.Pents, m.figure, outfit, "Pents");
        addItems(engine, kit, *m.Hair, m.figure, outfit, "Hair");
        addItems(engine, kit, *m.Hats, m.figure, outfit, "Hats");
        addItems(engine, kit, *m.Shoes1, m.figure, outfit, "Shoes", &limbs[4]);
        addItems(engine, kit, *m.Shoes2, m.figure, outfit, "Shoes", &limbs[5]);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
    return m;
}
