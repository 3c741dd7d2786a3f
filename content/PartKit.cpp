/*
 * Turns part descriptions from data, or calls from code, into scene objects with meshes,
 * materials, colliders and behaviours. parts() walks a list and calls part(), which builds a
 * model, a figure or a primitive; primitives go through primitive() and paint(), which fetches the
 * material from materialFor(). Model pieces and coloured materials are kept in static caches
 * shared by all PartKit instances, and each cached handle is checked against the current render
 * resources before it is used again. Mirrors stay out of these caches and own their material.
 */
#include "content/PartKit.h"

#include "content/Assets.h"
#include "content/GameBehaviours.h"
#include "content/characters/Figure.h"
#include "engine/core/Engine.h"
#include "engine/gltf/GltfLoader.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ProceduralTextures.h"

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace {
using eng::render::PrimitiveType;

const std::map<std::string, PrimitiveType, std::less<>>& shapes() {
    static const std::map<std::string, PrimitiveType, std::less<>> table{
        {"box", PrimitiveType::Box},
        {"sphere", PrimitiveType::Sphere},
        {"capsule", PrimitiveType::Capsule},
        {"cylinder", PrimitiveType::Cylinder},
        {"plane", PrimitiveType::Plane},
        {"quad", PrimitiveType::Quad},
        {"roundedbox", PrimitiveType::RoundedBox},
        {"roundedcylinder", PrimitiveType::RoundedCylinder}};
    return table;
}

// A mirror's own material goes with its mirror, so each load of a scene with mirrors does not
// leave the last load's materials behind.
class MirrorMaterial : public eng::Behaviour {
public:
    // Must be a material that no other object uses, as it is removed from the render resources
    // together with this object.
    eng::render::MaterialHandle material;
    void onDestroyed() override {
        if (eng::RenderSystem* renderer = engine().system<eng::RenderSystem>())
            renderer->resources().removeMaterial(material);
    }
    static void describe(eng::ClassInfo& c) { c.name = "MirrorMaterial"; }
};

// The meshes and materials of a model file, loaded once and shared by every part that names it
// while the render resources still hold them (a new render system loads afresh). A file that does
// not load is the loader's error line and draws nothing, also on later asks.
struct LoadedPiece {
    std::string name;
    eng::render::MeshHandle mesh;
    eng::render::MaterialHandle material;
    size_t vertices = 0;
};
// Returns a reference into the static cache. Adding other files leaves it valid, since std::map
// does not move its elements, but a reload of the same file clears and refills the list behind it.
const std::vector<LoadedPiece>& loadedModel(eng::RenderSystem& renderer, const std::string& file) {
    static std::map<std::string, std::vector<LoadedPiece>, std::less<>> made;
    static std::map<std::string, eng::RenderSystem*, std::less<>> failed;
    if (auto it = made.find(file); it != made.end()) {
        // An empty list does not count as held, so a file that failed before goes on to the
        // `failed` check below.
        bool held = !it->second.empty();
        for (const LoadedPiece& p : it->second) {
            const eng::render::Mesh* m = renderer.resources().mesh(p.mesh);
            // A handle kept from an earlier render system may name some other mesh in the present
            // one. Comparing vertex counts exposes this when they differ: 24 stored against 36
            // found means a reload of the whole file.
            held = held && m && m->vertexCount() == p.vertices && renderer.resources().material(p.material);
        }
        if (held) return it->second;
    }
    std::vector<LoadedPiece>& out = made[file];
    out.clear();
    // A failure is remembered together with its renderer: the same renderer gets the empty list
    // without another try at the file, while a different one tries again.
    if (auto f = failed.find(file); f != failed.end() && f->second == &renderer) return out;
    std::optional<eng::gltf::Model> model = eng::gltf::load((Assets::folder() / file).string());
    if (!model) {
        failed[file] = &renderer;
        return out;
    }
    // Has to come before the loop, which moves the meshes and materials out of the model.
    eng::gltf::addTextures(*model, renderer.resources());
    for (eng::gltf::Primitive& p : model->primitives) {
        // Counted before the mesh is moved away in the next statement; afterwards the source could
        // no longer be relied on for the number.
        size_t vertices = p.mesh.vertexCount();
        out.push_back({p.name, renderer.resources().addMesh(std::move(p.mesh)),
                       renderer.addMaterial(std::move(p.material)), vertices});
    }
    return out;
}

PrimitiveType shapeOf(const eng::DataNode& node) {
    auto it = shapes().find(node.asString());
    if (it == shapes().end()) node.fail("box, sphere, capsule, cylinder, plane, quad, roundedbox or roundedcylinder");
    return it->second;
}
}  // namespace

eng::render::MaterialHandle materialFor(eng::RenderSystem& renderer, const glm::vec4& c) {
    return materialFor(renderer, c, std::string());
}

eng::render::MaterialHandle materialFor(eng::RenderSystem& renderer, const glm::vec4& c, const std::string& texture) {
    // The name is part of the reuse test below, along with the colour. If someone recolours a
    // shared material in place, the next request for the old colour no longer matches and gets a
    // new material, which replaces the cached handle.
    const std::string name = texture.empty() ? "part" : "part:" + texture;
    static std::map<std::tuple<float, float, float, float, std::string>, eng::render::MaterialHandle> made;
    auto key = std::make_tuple(c.r, c.g, c.b, c.a, texture);
    // A handle is reused while the render resources still hold that very material (a new render
    // system starts afresh).
    if (auto it = made.find(key); it != made.end())
        if (const eng::render::Material* m = renderer.resources().material(it->second);
            m && m->name == name && m->color == c)
            return it->second;
    eng::render::Material m;
    m.name = name;
    m.color = c;
    // A texture name without a generator yields the plain colour and no error. part() therefore
    // checks names from data itself, while callers of primitive() and paint() get the plain
    // surface.
    if (const eng::render::proctex::Generator* g = eng::render::proctex::find(texture)) {
        m.mainTexture = renderer.resources().proceduralTexture(texture);
        m.worldMapped = true;
        m.mainTextureScale = glm::vec2(g->repeatsPerMetre);
    }
    return made[key] = renderer.addMaterial(m);
}

PartKit::PartKit(eng::Engine& engine) : PartKit(engine, Palette::fromStyle()) {}
PartKit::PartKit(eng::Engine& engine, Palette palette) : engine_(engine), palette_(std::move(palette)) {}

// Without a render system the object gets no MeshRenderer, so later code has to test for one
// before using it.
void PartKit::paint(eng::Object& o, PrimitiveType shape, const glm::vec4& colour, const std::string& texture) const {
    if (eng::RenderSystem* renderer = engine_.system<eng::RenderSystem>())
        o.addComponent<eng::MeshRenderer>(renderer->primitive(shape), materialFor(*renderer, colour, texture));
}

// The size becomes the object's own scale, which its children inherit. Things that must keep their
// proportions should hang on an unscaled parent instead.
eng::Object* PartKit::primitive(eng::Object* parent, const std::string& name, PrimitiveType shape,
                                const glm::vec4& colour, glm::vec3 at, glm::vec3 size, glm::vec3 euler,
                                const std::string& texture) const {
    eng::Object* o = engine_.createObject(name, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(size);
    o->transform().setLocalEulerAngles(euler);
    paint(*o, shape, colour, texture);
    return o;
}

// The first key found decides the kind: "model", then "figure", otherwise a primitive. Each branch
// allows only its own fields, so a node with both "model" and "figure" is an error and not a
// silent choice.
eng::Object* PartKit::part(eng::Object& parent, const eng::DataNode& node, glm::vec3 offset) const {
    if (auto model = node.find("model")) {
        node.allowOnly({"name", "model", "at", "size", "euler"});
        const std::string file = model->asString();
        // The name is joined to the assets folder, where an absolute path would replace that
        // folder and ".." could lead out of it. The test looks for the two dots anywhere, so
        // "a..b.glb" is refused too.
        if (file.empty() || file.front() == '/' || file.find("..") != std::string::npos)
            model->fail("a .gltf or .glb file under assets/");
        eng::Object* o = engine_.createObject(node.stringOr("name", file), &parent);
        o->transform().setLocalPosition(node.vec3Or("at", {0, 0, 0}) + offset);
        o->transform().setLocalScale(node.vec3Or("size", {1, 1, 1}));
        o->transform().setLocalEulerAngles(node.vec3Or("euler", {0, 0, 0}));
        if (eng::RenderSystem* renderer = engine_.system<eng::RenderSystem>())
            for (const LoadedPiece& piece : loadedModel(*renderer, file)) {
                eng::Object* c = engine_.createObject(piece.name, o);
                c->addComponent<eng::MeshRenderer>(piece.mesh, piece.material);
            }
        return o;
    }
    if (auto look = node.find("figure")) {
        node.allowOnly({"name", "figure", "at", "euler"});
        // The look is read before the object is created, so a bad look leaves no empty figure in
        // the scene.
        FigureLook l = figureLook(*this, *look);
        eng::Object* o = engine_.createObject(node.stringOr("name", "Figure"), &parent);
        o->transform().setLocalPosition(node.vec3Or("at", {0, 0, 0}) + offset);
        o->transform().setLocalEulerAngles(node.vec3Or("euler", {0, 0, 0}));
        // The child count serves as the seed and already includes this figure: the third child of
        // a parent gets 3. Neighbouring figures thus blink at different moments.
        buildFigure(engine_, *this, *o, l, static_cast<int>(parent.childCount()));
        return o;
    }
    node.allowOnly({"name", "shape", "at", "size", "euler", "color", "texture", "solid", "material", "behaviours"});
    PrimitiveType shape = shapeOf(node["shape"]);
    std::string name = node.stringOr("name", node["shape"].asString());
    glm::vec3 at = node.vec3Or("at", {0, 0, 0}) + offset;
    glm::vec3 size = node.vec3Or("size", {1, 1, 1});
    glm::vec3 euler = node.vec3Or("euler", {0, 0, 0});
    glm::vec4 colour = node.has("color") ? palette_.colour(node["color"]) : glm::vec4(1);
    std::string texture = node.stringOr("texture", "");
    // Checked here because materialFor() would accept an unknown name and draw the plain colour.
    if (!texture.empty() && !eng::render::proctex::find(texture))
        node["texture"].fail("wood, tiles, wallpaper, grass, road or fabric");
    bool solid = node.boolOr("solid", false);
    bool mirror = false;
    if (auto material = node.find("material")) {
        if (material->asString() != "mirror") material->fail("\"mirror\" (the one material a part may name)");
        mirror = true;
    }
    auto behaviours = node.find("behaviours");
    if (behaviours) behaviours->items();  // the shape is checked before anything is built

    eng::Object* o = primitive(&parent, name, shape, colour, at, size, euler, texture);
    // A mirror's material is its own: its reflection and matrix are set on it every frame.
    if (mirror)
        if (auto* r = o->getComponent<eng::MeshRenderer>()) {
            // The system needs no null test here: paint() adds a MeshRenderer only when there is a
            // render system. The shared material it assigned is swapped out, since per-frame
            // changes to it would show on every part of that colour.
            r->setSharedMaterial(engine_.system<eng::RenderSystem>()->addMaterial(
                {.shader = eng::render::ShaderKind::Mirror, .color = colour}));
            o->addComponent<MirrorMaterial>()->material = r->sharedMaterial();
        }
    if (solid) {
        // The round primitives are two units tall; the collider takes the unit box the scale makes.
        bool tall = shape == PrimitiveType::Capsule || shape == PrimitiveType::Cylinder ||
                    shape == PrimitiveType::RoundedCylinder;
        // A capsule of size {0.3, 0.5, 0.3} stands 1.0 high, and its collider matches with 2 *
        // 0.5, whereas a box of that size is 0.5 high and needs the 1.
        o->addComponent<eng::BoxCollider>()->setSize({1, tall ? 2.0f : 1.0f, 1});
    }
    if (behaviours) {
        try {
            gameBehaviours().attachAll(*o, *behaviours);
        } catch (const eng::DataError&) {
            // Some behaviours may already be attached when a later one fails. The whole object
            // goes at once, and the rethrown error lets parts() log it and carry on with the next
            // part.
            engine_.destroyImmediate(o);
            throw;
        }
    }
    return o;
}

void PartKit::parts(eng::Object& parent, const eng::DataNode& list, glm::vec3 offset) const {
    // items() is called outside the try, so an error about the list itself goes to the caller and
    // not to the log.
    for (const eng::DataNode& node : list.items()) {
        try {
            part(parent, node, offset);
        } catch (const eng::DataError& e) {
            eng::logDataError(e);
        }
    }
}
