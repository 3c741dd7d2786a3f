#include "content/characters/MotherModel.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "engine/core/Engine.h"

#include <string>

namespace {
constexpr const char* file = "characters/mother.json";

// One child per item of the category, all inactive; a bad item is one error line and is left
// empty, so the items keep their places in shop order.
void addItems(eng::Engine& engine, const PartKit& kit, eng::Object& root, const eng::DataNode& outfit,
              const std::string& category, float mirrorX = 0) {
    std::vector<eng::DataNode> items = outfit[category].items();
    for (size_t i = 0; i < items.size(); ++i) {
        eng::Object* o = engine.createObject(category + " " + std::to_string(i), &root);
        o->setActive(false);
        try {
            items[i].allowOnly({"name", "parts"});
            o->setName(items[i].stringOr("name", o->name()));
            kit.parts(*o, items[i]["parts"], {mirrorX, 0, 0});
        } catch (const eng::DataError& e) {
            eng::logDataError(e);
        }
    }
}
}  // namespace

MotherModel buildMotherModel(eng::Engine& engine, eng::Object* parent) {
    MotherModel m;
    m.root = engine.createObject("Mother", parent);
    eng::Object* body = engine.createObject("Body", m.root);
    m.Shirts = engine.createObject("Shirts", m.root);
    m.Pents = engine.createObject("Pents", m.root);
    m.Hair = engine.createObject("Hair", m.root);
    m.Hats = engine.createObject("Hats", m.root);
    m.Shoes1 = engine.createObject("Shoes1", m.root);
    m.Shoes2 = engine.createObject("Shoes2", m.root);

    PartKit kit(engine);
    try {
        eng::DataNode data = Assets::load(file);
        data.allowOnly({"body", "outfit", "shoeOffset"});
        kit.parts(*body, data["body"]);
        eng::DataNode outfit = data["outfit"];
        outfit.allowOnly({"Shirts", "Pents", "Hair", "Hats", "Shoes"});
        addItems(engine, kit, *m.Shirts, outfit, "Shirts");
        addItems(engine, kit, *m.Pents, outfit, "Pents");
        addItems(engine, kit, *m.Hair, outfit, "Hair");
        addItems(engine, kit, *m.Hats, outfit, "Hats");
        // Shoes are described for one foot at x = 0 and placed under each leg.
        float offset = data["shoeOffset"].asFloat();
        addItems(engine, kit, *m.Shoes1, outfit, "Shoes", -offset);
        addItems(engine, kit, *m.Shoes2, outfit, "Shoes", offset);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
    return m;
}
