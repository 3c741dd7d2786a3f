#include "content/characters/MotherModel.h"

#include "content/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace {
constexpr const char* file = "characters/mother.json";

void bad(const std::string& path, const std::string& expected) {
    eng::Log::error(std::string(file) + ": " + path + ": expected " + expected);
}

std::optional<glm::vec3> vec3(const nlohmann::json& part, const char* key, const std::string& path) {
    const auto& v = part.contains(key) ? part[key] : nlohmann::json();
    if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
        return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    bad(path + "." + key, "[x, y, z]");
    return std::nullopt;
}

std::optional<glm::vec4> colour(const nlohmann::json& part, const std::string& path) {
    std::string text = part.contains("color") && part["color"].is_string() ? part["color"].get<std::string>() : "";
    unsigned r, g, b;
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3)
        return glm::vec4(r, g, b, 255) / 255.0f;
    bad(path + ".color", "\"#RRGGBB\"");
    return std::nullopt;
}

std::optional<eng::render::PrimitiveType> shape(const nlohmann::json& part, const std::string& path) {
    static const std::map<std::string, eng::render::PrimitiveType> shapes{
        {"box", eng::render::PrimitiveType::Box},
        {"sphere", eng::render::PrimitiveType::Sphere},
        {"capsule", eng::render::PrimitiveType::Capsule},
        {"cylinder", eng::render::PrimitiveType::Cylinder}};
    std::string name = part.contains("shape") && part["shape"].is_string() ? part["shape"].get<std::string>() : "";
    if (auto it = shapes.find(name); it != shapes.end()) return it->second;
    bad(path + ".shape", "box, sphere, capsule or cylinder");
    return std::nullopt;
}

// One material per colour, shared by every load of a scene: a handle is reused while the render
// resources still hold that very material (a new render system starts afresh).
eng::render::MaterialHandle materialFor(eng::RenderSystem& renderer, const glm::vec4& c) {
    static constexpr const char* name = "mother part";
    static std::map<std::tuple<float, float, float>, eng::render::MaterialHandle> made;
    auto key = std::make_tuple(c.r, c.g, c.b);
    if (auto it = made.find(key); it != made.end())
        if (const eng::render::Material* m = renderer.resources().material(it->second);
            m && m->name == name && m->color == c)
            return it->second;
    eng::render::Material m;
    m.name = name;
    m.color = c;
    return made[key] = renderer.addMaterial(m);
}

// A part: a primitive at a local position, scaled to `size`, optionally turned by Euler degrees.
void addPart(eng::Engine& engine, eng::Object& parent, const nlohmann::json& part, const std::string& path,
             float mirrorX) {
    auto kind = shape(part, path);
    auto at = vec3(part, "at", path);
    auto size = vec3(part, "size", path);
    auto c = colour(part, path);
    if (!kind || !at || !size || !c) return;
    eng::Object* o = engine.createObject(part.value("shape", "part"), &parent);
    o->transform().setLocalPosition({at->x + mirrorX, at->y, at->z});
    o->transform().setLocalScale(*size);
    if (part.contains("rot")) {
        if (auto rot = vec3(part, "rot", path)) o->transform().setLocalEulerAngles(*rot);
    }
    if (eng::RenderSystem* renderer = engine.system<eng::RenderSystem>())
        o->addComponent<eng::MeshRenderer>(renderer->primitive(*kind), materialFor(*renderer, *c));
}

void addParts(eng::Engine& engine, eng::Object& parent, const nlohmann::json& parts, const std::string& path,
              float mirrorX = 0) {
    if (!parts.is_array()) {
        bad(path, "an array of parts");
        return;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        addPart(engine, parent, parts[i], path + "[" + std::to_string(i) + "]", mirrorX);
}

// One child per item of the category, all inactive.
void addItems(eng::Engine& engine, eng::Object& root, const nlohmann::json& outfit, const std::string& category,
              float mirrorX = 0) {
    std::string path = "outfit." + category;
    const auto& items = outfit.contains(category) ? outfit[category] : nlohmann::json();
    if (!items.is_array()) {
        bad(path, "an array of items");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        std::string itemPath = path + "[" + std::to_string(i) + "]";
        const auto& item = items[i];
        std::string name = item.is_object() && item.contains("name") && item["name"].is_string()
                               ? item["name"].get<std::string>()
                               : category + " " + std::to_string(i);
        eng::Object* o = engine.createObject(name, &root);
        addParts(engine, *o, item.is_object() && item.contains("parts") ? item["parts"] : nlohmann::json(),
                 itemPath + ".parts", mirrorX);
        o->setActive(false);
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

    auto data = Assets::loadJson(file);
    if (!data || !data->is_object()) {
        if (data) bad("(top)", "an object");
        return m;
    }
    addParts(engine, *body, data->contains("body") ? (*data)["body"] : nlohmann::json(), "body");
    const auto& outfit = data->contains("outfit") ? (*data)["outfit"] : nlohmann::json();
    if (!outfit.is_object()) {
        bad("outfit", "an object of categories");
        return m;
    }
    addItems(engine, *m.Shirts, outfit, "Shirts");
    addItems(engine, *m.Pents, outfit, "Pents");
    addItems(engine, *m.Hair, outfit, "Hair");
    addItems(engine, *m.Hats, outfit, "Hats");
    // Shoes are described for one foot at x = 0 and placed under each leg.
    float offset = 0.09f;
    if (data->contains("shoeOffset")) {
        if ((*data)["shoeOffset"].is_number())
            offset = (*data)["shoeOffset"].get<float>();
        else
            bad("shoeOffset", "a number");
    }
    addItems(engine, *m.Shoes1, outfit, "Shoes", -offset);
    addItems(engine, *m.Shoes2, outfit, "Shoes", offset);
    return m;
}
