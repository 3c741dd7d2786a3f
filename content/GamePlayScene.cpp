#include "content/GamePlayScene.h"

#include "content/DataFields.h"
#include "content/Assets.h"
#include "content/SceneBasics.h"
#include "content/characters/MotherModel.h"
#include "content/ui/UiLayout.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CarCamera.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/episode1/ActionKeys.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/CarConditioner.h"
#include "game/episode1/FollowAi.h"
#include "game/episode1/FollowCamera.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerConditioner.h"
#include "game/episode1/PlayerTurn.h"
#include "game/episode1/Trail.h"
#include "game/episode1/TranslateObject.h"
#include "game/episode1/Typing.h"
#include "game/episode1/addsonthis.h"
#include "game/shell/ProgressKeys.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace {
constexpr const char* levelsFile = "episode1/levels.json";
constexpr const char* worldFile = "episode1/world.json";
constexpr const char* hudFile = "episode1/hud.json";
constexpr const char* trailDotFile = "episode1/trail_dot.png";
constexpr const char* carTemplate = "FamilyCar";
constexpr int levelCount = 10;
constexpr float trailSpacing = 0.9f;  // metres between trail markers

using DataFields::bad;
using DataFields::flagOr;
using DataFields::member;
using DataFields::numberOr;
using DataFields::stringOr;
using DataFields::vec3Or;

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Primitives with shared materials by colour; without a render system nothing is drawn.
class Shapes {
public:
    explicit Shapes(eng::Engine& engine) : engine_(engine), colours_(levelsFile) {}

    glm::vec4 colour(const nlohmann::json& value, const std::string& path) const { return colours_.color(value, path); }

    void draw(eng::Object& o, eng::render::PrimitiveType type, const glm::vec4& c) {
        eng::RenderSystem* renderer = eng::RenderSystem::current();
        if (!renderer) return;
        auto key = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
        auto it = materials_.find(key);
        if (it == materials_.end()) {
            eng::render::Material m;
            m.name = "game play " + key;
            m.color = c;
            it = materials_.emplace(key, renderer->addMaterial(m)).first;
        }
        o.addComponent<eng::MeshRenderer>(renderer->primitive(type), it->second);
    }

    // A part {"shape", "at", "size", "euler", "color", "solid", "swings"} under `parent`, in its local
    // frame; a swinging part rolls to and fro across the world's x = -7..7.
    eng::Object* part(eng::Object& parent, const nlohmann::json& node, const std::string& file, const std::string& path) {
        static const std::map<std::string, eng::render::PrimitiveType> shapes{
            {"box", eng::render::PrimitiveType::Box},
            {"sphere", eng::render::PrimitiveType::Sphere},
            {"capsule", eng::render::PrimitiveType::Capsule},
            {"cylinder", eng::render::PrimitiveType::Cylinder}};
        std::string shape = stringOr(node, "shape", "");
        auto kind = shapes.find(shape);
        if (kind == shapes.end()) {
            bad(file, path + ".shape", "box, sphere, capsule or cylinder");
            return nullptr;
        }
        eng::Object* o = engine_.createObject(stringOr(node, "name", shape), &parent);
        o->transform().setLocalPosition(vec3Or(file, node, "at", {0, 0, 0}, path));
        glm::vec3 size = vec3Or(file, node, "size", {1, 1, 1}, path);
        o->transform().setLocalScale(size);
        o->transform().setLocalEulerAngles(vec3Or(file, node, "euler", {0, 0, 0}, path));
        draw(*o, kind->second, colour(member(node, "color").is_null() ? nlohmann::json("#FFFFFF") : node["color"],
                                      path + ".color"));
        if (flagOr(node, "solid", false)) {
            // The round primitives are two units tall; the collider takes the unit box the scale makes.
            bool tall = shape == "capsule" || shape == "cylinder";
            o->addComponent<eng::BoxCollider>()->setSize({1, tall ? 2.0f : 1.0f, 1});
        }
        if (flagOr(node, "swings", false)) o->addComponent<TranslateObject>();
        return o;
    }

    void parts(eng::Object& parent, const nlohmann::json& list, const std::string& file, const std::string& path) {
        if (!list.is_array()) {
            bad(file, path, "an array of parts");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) part(parent, list[i], file, path + "[" + std::to_string(i) + "]");
    }

private:
    eng::Engine& engine_;
    UiLayout colours_;
    std::map<std::string, eng::render::MaterialHandle> materials_;
};

// A named prop of levels.json's "props" as a new object under `parent`.
eng::Object* prop(eng::Engine& engine, Shapes& shapes, const nlohmann::json& props, eng::Object& parent,
                  const std::string& name, const std::string& path) {
    eng::Object* o = engine.createObject(name, &parent);
    const auto& parts = member(props, name.c_str());
    if (parts.is_null())
        bad(levelsFile, path, "a prop named in \"props\" (no prop '" + name + "')");
    else
        shapes.parts(*o, parts, levelsFile, "props." + name);
    return o;
}

// The floating marker over a target, seen from afar.
eng::Object* marker(eng::Engine& engine, eng::Object& parent) {
    eng::Object* o = engine.createObject("Marker", &parent);
    o->transform().setLocalPosition({0, 2.6f, 0});
    auto* sprite = o->addComponent<eng::SpriteRenderer>();
    sprite->size = {0.8f, 0.8f};
    sprite->color = {1.0f, 0.72f, 0.19f, 1};
    sprite->billboard = eng::render::Billboard::Upright;
    return o;
}

// One target of a level: a trigger box on the ground, tagged and named for its step; its ordered
// children (props, the marker, a close-up camera) keep the indexes the steps rely on.
void buildTarget(eng::Engine& engine, Shapes& shapes, const nlohmann::json& props, eng::Object& level,
                 const nlohmann::json& node, const std::string& path) {
    eng::Object* t = engine.createObject(stringOr(node, "name", "Target"), &level);
    t->setTag(stringOr(node, "tag", "Untagged"));
    t->transform().setPosition(vec3Or(levelsFile, node, "at", {0, 0, 0}, path));
    t->transform().setRotation(yaw(numberOr(node, "yaw", 0)));
    if (!member(node, "size").is_null()) {
        glm::vec3 size = vec3Or(levelsFile, node, "size", {2, 2, 2}, path);
        auto* box = t->addComponent<eng::BoxCollider>();
        box->setSize(size);
        box->setCenter({0, size.y / 2, 0});
        box->setTrigger(true);
    }
    const auto& children = member(node, "children");
    for (size_t i = 0; children.is_array() && i < children.size(); ++i) {
        const auto& c = children[i];
        std::string childPath = path + ".children[" + std::to_string(i) + "]";
        eng::Object* child = flagOr(c, "marker", false) ? marker(engine, *t)
                                                        : prop(engine, shapes, props, *t, stringOr(c, "prop", ""), childPath);
        child->setActive(flagOr(c, "active", true));
    }
    const auto& extra = member(node, "props");
    for (size_t i = 0; extra.is_array() && i < extra.size(); ++i)
        prop(engine, shapes, props, *t, extra[i].is_string() ? extra[i].get<std::string>() : "",
             path + ".props[" + std::to_string(i) + "]");
    if (const auto& cam = member(node, "camera"); !cam.is_null()) {
        eng::Object* view = engine.createObject("CloseUp", t);
        view->setTag("MainCamera");
        view->transform().setPosition(vec3Or(levelsFile, cam, "at", {0, 2, -3}, path + ".camera"));
        view->transform().lookAt(vec3Or(levelsFile, cam, "lookAt", {0, 1, 0}, path + ".camera"));
        view->addComponent<eng::Camera>()->fieldOfView = 45;
    }
    t->setActive(flagOr(node, "active", true));
}

// One trail stretch: markers every `trailSpacing` along the polyline, and its wave.
eng::Object* buildStretch(eng::Engine& engine, eng::Object& trail, const nlohmann::json& points,
                          const std::string& path) {
    eng::Object* s = engine.createObject("Stretch", &trail);
    s->setActive(false);
    std::vector<glm::vec2> line;
    for (size_t i = 0; points.is_array() && i < points.size(); ++i) {
        const auto& p = points[i];
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            line.push_back({p[0].get<float>(), p[1].get<float>()});
        else
            bad(levelsFile, path + "[" + std::to_string(i) + "]", "[x, z]");
    }
    // A strong blue reads on the white floors, the grass and the road alike.
    const glm::vec4 lit{0.12f, 0.55f, 1.0f, 1};
    eng::RenderSystem* renderer = eng::RenderSystem::current();
    eng::render::TextureHandle round =
        renderer ? renderer->resources().loadTexture((Assets::folder() / trailDotFile).string()) : eng::render::TextureHandle{};
    float carried = 0;  // distance since the last marker, across corners
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        glm::vec2 a = line[i], b = line[i + 1];
        float length = glm::distance(a, b);
        for (float d = carried == 0 && i == 0 ? 0 : trailSpacing - carried; d <= length; d += trailSpacing) {
            glm::vec2 p = a + (b - a) * (length > 0 ? d / length : 0);
            eng::Object* m = engine.createObject("Dot", s);
            // Standing clear of the floor: the dot faces the camera and would sink half into it.
            m->transform().setPosition({p.x, 0.25f, p.y});
            auto* sprite = m->addComponent<eng::SpriteRenderer>();
            sprite->size = {0.4f, 0.4f};
            sprite->texture = round;
            sprite->color = lit;
            carried = length - d;
        }
    }
    auto* wave = s->addComponent<Trail>();
    wave->MainColor = lit;
    // The chase only runs on a stretch longer than NextRound; a short one would fade out for good
    // within seconds. Half its markers keeps every stretch running.
    wave->NextRound = std::clamp(s->childCount() / 2, 1, wave->NextRound);
    return s;
}

std::shared_ptr<const eng::AnimatorController> motherPoses() {
    using C = eng::AnimCondition;
    auto c = std::make_shared<eng::AnimatorController>("mother", eng::Pose::Idle);
    c->add(eng::Pose::Cook, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 1}});
    c->add(eng::Pose::Sweep, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 3}});
    c->add(eng::Pose::Wipe, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 4}});
    c->add(eng::Pose::WalkHolding, {{"HoldWalk", C::Test::True}});
    c->add(eng::Pose::WalkHolding, {{"Walk", C::Test::True}, {"Activity", C::Test::True}});
    c->add(eng::Pose::CarryBaby, {{"Activity", C::Test::True}});
    c->add(eng::Pose::Walk, {{"Walk", C::Test::True}});
    return c;
}

// An item in her hands, hidden until a step shows it.
eng::Object* held(eng::Engine& engine, Shapes& shapes, eng::Object& player, const std::string& name,
                  const nlohmann::json& parts) {
    eng::Object* o = engine.createObject(name, &player);
    shapes.parts(*o, parts, levelsFile, "held." + name);
    o->setActive(false);
    return o;
}

eng::Object* arrowOver(eng::Engine& engine, Shapes& shapes, eng::Object& parent, float height, float scale = 1) {
    eng::Object* arrow = engine.createObject("Arrow", &parent);
    arrow->transform().setLocalPosition({0, height, 0});
    arrow->transform().setLocalScale(glm::vec3(scale));
    arrow->addComponent<ArrowLookAt>();
    shapes.parts(*arrow,
                 // Flat and wide: the cameras look down on it from behind.
                 {{{"shape", "box"}, {"at", {0, 0, 0.15}}, {"size", {0.16, 0.06, 0.9}}, {"color", "#FFB731"}},
                  {{"shape", "box"}, {"at", {0, 0, 0.72}}, {"size", {0.56, 0.07, 0.34}}, {"color", "#EF6F7C"}}},
                 levelsFile, "arrow");
    return arrow;
}

eng::HoldButton* holdButton(eng::Object& o) { return o.addComponent<eng::HoldButton>(); }

void bindHold(eng::HoldButton* b, eng::Behaviour* target, const std::string& operation, eng::OpArg press,
              eng::OpArg release) {
    if (!b || !target) return;
    b->bindPress(target, operation, std::move(press));
    b->bindRelease(target, operation, std::move(release));
}

struct CarPedals {
    eng::Ref<eng::HoldButton> steerLeft, steerRight, brake, gas;
};

void registerCar(eng::Engine& engine, CarPedals pedals) {
    engine.registerTemplate(carTemplate, [pedals](eng::Engine& e) {
        Shapes shapes(e);
        eng::Object* car = e.createObject("FamilyCar");
        auto* shell = car->addComponent<eng::BoxCollider>();
        shell->setSize({1.8f, 0.8f, 4.0f});
        shell->setCenter({0, 0.7f, 0});
        car->addComponent<eng::Rigidbody>()->setMass(1000);
        auto* controller = car->addComponent<eng::CarController>();
        // Parked until she gets in: the drive step hands it the controls.
        controller->setAcceptInput(false);
        auto* conditioner = car->addComponent<CarConditioner>();
        shapes.parts(*car,
                     {{{"shape", "box"}, {"at", {0, 0.7, 0}}, {"size", {1.8, 0.7, 4.0}}, {"color", "#D9534F"}},
                      {{"shape", "box"}, {"at", {0, 1.3, -0.3}}, {"size", {1.6, 0.55, 2.1}}, {"color", "#EAF4FB"}},
                      {{"shape", "box"}, {"at", {0, 0.75, 2.02}}, {"size", {1.4, 0.2, 0.05}}, {"color", "#FFF3B0"}}},
                     levelsFile, "car");
        const glm::vec3 wheelAt[4] = {{-0.85f, 0.35f, 1.3f}, {0.85f, 0.35f, 1.3f}, {-0.85f, 0.35f, -1.3f}, {0.85f, 0.35f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            eng::Object* wheel = e.createObject("Wheel" + std::to_string(i), car);
            wheel->transform().setLocalPosition(wheelAt[i]);
            shapes.part(*wheel,
                        {{"shape", "cylinder"}, {"size", {0.7, 0.12, 0.7}}, {"euler", {0, 0, 90}}, {"color", "#2B2B2B"}},
                        levelsFile, "car.wheel");
            controller->setWheelVisual(i, wheel);
        }
        // Seen from the driving camera well behind and above the car: twice her size, low
        // enough over the roof to be seen from above.
        conditioner->arrow = arrowOver(e, shapes, *car, 1.9f, 2.2f);
        bindHold(pedals.steerLeft.get(), controller, "steerLeft", true, false);
        bindHold(pedals.steerRight.get(), controller, "steerRight", true, false);
        bindHold(pedals.brake.get(), controller, "brake", true, false);
        bindHold(pedals.gas.get(), controller, "accelerate", true, false);
        return car;
    });
}

void buildWorld(Shapes& shapes, eng::Object& env, eng::Camera& camera) {
    auto data = Assets::loadJson(worldFile);
    const nlohmann::json world = data ? *data : nlohmann::json::object();
    camera.backgroundColor = shapes.colour(member(world, "sky").is_null() ? nlohmann::json("sky") : world["sky"], "sky");
    shapes.parts(env, member(world, "blocks"), worldFile, "blocks");
}

struct Start {
    glm::vec3 at{0};
    float yaw = 0;
};

Start startOf(const nlohmann::json& level, const std::string& path) {
    const auto& s = member(level, "start");
    return {vec3Or(levelsFile, s, "at", {0, 0, 0}, path + ".start"), numberOr(s, "yaw", 0)};
}
}  // namespace

void buildGamePlayScene(eng::Engine& engine) {
    auto levelData = Assets::loadJson(levelsFile);
    const nlohmann::json data = levelData && levelData->is_object() ? *levelData : nlohmann::json::object();
    const auto& levelList = member(data, "levels");
    const auto& props = member(data, "props");
    if (!levelList.is_array() || levelList.size() != levelCount) bad(levelsFile, "levels", "ten levels");
    int stored = eng::Prefs::get().read(ProgressKeys::CurentLevel);

    Shapes shapes(engine);
    eng::Camera* camera = addCameraAndLight(engine);
    if (auto* sun = engine.findObjectOfType<eng::Light>()) {
        // No shadows here, and the follow camera looks down on the rooms: under the outdoor sun the
        // wall faces turned from it (and her back) drop to dark grey while the floors burn to
        // white. More sky and less sun keep both in their own colours.
        sun->intensity = 0.42f;
        sun->ambient = {0.72f, 0.74f, 0.78f};
        sun->ambientGround = {0.58f, 0.56f, 0.54f};
    }
    eng::Object* env = engine.createObject("Environment");
    buildWorld(shapes, *env, *camera);

    eng::Object* controller = engine.createObject("GameManager");
    auto* gm = controller->addComponent<GameManager>();
    controller->addComponent<ActionKeys>();
    gm->Env = env;
    gm->CarTemplate = carTemplate;

    // The mother: walks, turns, handles the triggers and wears the stored outfit.
    eng::Object* player = engine.createObject("Player");
    player->setTag("Player");
    auto* body = player->addComponent<eng::Rigidbody>();
    body->setMass(60);
    body->setUseGravity(false);  // Move applies gravity itself while she is off the ground
    body->setFreezeRotation(true);
    auto* capsule = player->addComponent<eng::CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.7f);
    capsule->setCenter({0, 0.85f, 0});
    player->addComponent<eng::Animator>()->setController(motherPoses());
    auto* pc = player->addComponent<PlayerConditioner>();
    auto* move = player->addComponent<Move>();
    auto* turn = player->addComponent<PlayerTurn>();
    MotherModel mother = buildMotherModel(engine, player);
    pc->Shirts = mother.Shirts;
    pc->Pents = mother.Pents;
    pc->Hair = mother.Hair;
    pc->Hats = mother.Hats;
    pc->Shoes1 = mother.Shoes1;
    pc->Shoes2 = mother.Shoes2;
    const auto& baby = member(props, "baby");
    nlohmann::json inArms = baby;
    for (auto& part : inArms)
        if (part.contains("at") && part["at"].is_array() && part["at"].size() == 3)
            part["at"] = {part["at"][0].get<float>(), part["at"][1].get<float>() + 1.0f, part["at"][2].get<float>() + 0.2f};
    pc->BabyChild = held(engine, shapes, *player, "BabyChild", inArms);
    pc->BreakFastPlate = held(engine, shapes, *player, "BreakFastPlate",
                              {{{"shape", "cylinder"}, {"at", {0, 1.05, 0.38}}, {"size", {0.36, 0.02, 0.36}}, {"color", "#FFFFFF"}},
                               {{"shape", "sphere"}, {"at", {0.05, 1.09, 0.38}}, {"size", {0.14, 0.06, 0.1}}, {"color", "#F5C542"}}});
    pc->Bag = held(engine, shapes, *player, "Bag",
                   {{{"shape", "box"}, {"at", {0.3, 0.9, 0.15}}, {"size", {0.4, 0.45, 0.22}}, {"color", "#3F6FD8"}}});
    pc->Feeder = held(engine, shapes, *player, "Feeder",
                      {{{"shape", "cylinder"}, {"at", {0.25, 1.1, 0.3}}, {"size", {0.07, 0.12, 0.07}}, {"color", "#BFE3F7"}}});
    eng::Object* bags = engine.createObject("ShopingBags", player);
    held(engine, shapes, *bags, "Groceries",
         {{{"shape", "box"}, {"at", {-0.35, 0.75, 0.1}}, {"size", {0.35, 0.4, 0.25}}, {"color", "#F2E6C9"}}});
    held(engine, shapes, *bags, "Cookies",
         {{{"shape", "box"}, {"at", {0.35, 0.75, 0.1}}, {"size", {0.35, 0.4, 0.25}}, {"color", "#B87333"}}});
    bags->setActive(false);
    pc->ShopingBags = bags;
    pc->Guitar = held(engine, shapes, *player, "Guitar",
                      {{{"shape", "sphere"}, {"at", {0.1, 0.95, 0.35}}, {"size", {0.45, 0.55, 0.15}}, {"color", "#C0762C"}},
                       {{"shape", "box"}, {"at", {0.45, 1.2, 0.35}}, {"size", {0.6, 0.07, 0.05}}, {"euler", {0, 0, 30}}, {"color", "#5A3516"}}});
    pc->arrow = arrowOver(engine, shapes, *player, 2.35f);
    gm->player = player;

    // The on-foot camera rides behind and above her and comes in when a wall of the house would
    // hide her.
    eng::Object* playerCam = &camera->object();
    playerCam->setParent(player, false);
    playerCam->addComponent<FollowCamera>();
    gm->PlayerCam = playerCam;
    eng::Object* carCam = engine.createObject("CarCam");
    carCam->setTag("MainCamera");
    auto* carView = carCam->addComponent<eng::Camera>();
    carView->fieldOfView = 55;
    carView->farClipPlane = 300;
    carView->clearFlags = eng::CameraClear::SolidColor;
    carView->backgroundColor = camera->backgroundColor;
    carCam->addComponent<eng::CarCamera>();
    carCam->setActive(false);
    gm->CarCam = carCam;

    // The levels: child 0 the start, then the targets in the order the steps use them.
    eng::Object* levels = engine.createObject("Levels");
    eng::Object* trails = engine.createObject("Trails");
    for (int l = 0; l < levelCount; ++l) {
        nlohmann::json level = levelList.is_array() && l < static_cast<int>(levelList.size()) ? levelList[l]
                                                                                              : nlohmann::json::object();
        std::string path = "levels[" + std::to_string(l) + "]";
        eng::Object* root = engine.createObject("Level " + std::to_string(l + 1), levels);
        Start start = startOf(level, path);
        eng::Object* startPoint = engine.createObject("StartPoint", root);
        startPoint->transform().setPosition(start.at);
        startPoint->transform().setRotation(yaw(start.yaw));
        const auto& targets = member(level, "targets");
        if (!targets.is_array() || targets.empty()) bad(levelsFile, path + ".targets", "at least one target");
        for (size_t i = 0; targets.is_array() && i < targets.size(); ++i)
            buildTarget(engine, shapes, props, *root, targets[i], path + ".targets[" + std::to_string(i) + "]");
        const auto& decor = member(level, "decor");
        for (size_t i = 0; decor.is_array() && i < decor.size(); ++i) {
            std::string decorPath = path + ".decor[" + std::to_string(i) + "]";
            eng::Object* d = prop(engine, shapes, props, *root, stringOr(decor[i], "prop", ""), decorPath);
            d->transform().setPosition(vec3Or(levelsFile, decor[i], "at", {0, 0, 0}, decorPath));
            d->transform().setRotation(yaw(numberOr(decor[i], "yaw", 0)));
        }
        root->setActive(false);

        eng::Object* trail = engine.createObject("Trail " + std::to_string(l + 1), trails);
        const auto& stretches = member(level, "trail");
        if (!stretches.is_array() || stretches.empty()) bad(levelsFile, path + ".trail", "one or more stretches");
        for (size_t s = 0; stretches.is_array() && s < stretches.size(); ++s)
            buildStretch(engine, *trail, stretches[s], path + ".trail[" + std::to_string(s) + "]");
        // Every step advances to stretch 1 or 2; a short trail still needs them to exist.
        while (trail->childCount() < 3) buildStretch(engine, *trail, nlohmann::json::array(), path + ".trail");
        gm->Trails.push_back(trail);
        gm->Tasks.push_back(stringOr(level, "task", ""));
        gm->TaskInfo.push_back(stringOr(level, "info", ""));
        if (l == stored) player->transform().setPosition(start.at);
    }
    gm->levels = levels;

    // The son walks a little behind her start.
    eng::Object* son = engine.createObject("Son");
    son->setTag("Son");
    if (stored >= 0 && stored < levelCount && levelList.is_array() && stored < static_cast<int>(levelList.size())) {
        Start s = startOf(levelList[stored], "levels[" + std::to_string(stored) + "]");
        son->transform().setPosition(s.at + yaw(s.yaw) * glm::vec3(-1.0f, 0, -1.2f));
    }
    shapes.parts(*son,
                 {{{"shape", "capsule"}, {"at", {0, 0.55, 0}}, {"size", {0.32, 0.28, 0.26}}, {"color", "#4FA3BD"}},
                  {{"shape", "sphere"}, {"at", {0, 1.05, 0}}, {"size", {0.24, 0.26, 0.24}}, {"color", "#F2C6A0"}},
                  {{"shape", "sphere"}, {"at", {0, 1.15, -0.02}}, {"size", {0.26, 0.14, 0.26}}, {"color", "#5A3A22"}}},
                 levelsFile, "son");
    son->addComponent<eng::Animator>();
    auto* agent = son->addComponent<eng::NavMeshAgent>();
    agent->setSpeed(FollowAi::followSpeed);
    agent->radius = 0.25f;
    agent->height = 1.2f;
    auto* reach = son->addComponent<eng::SphereCollider>();
    reach->setRadius(1.1f);
    reach->setCenter({0, 0.6f, 0});
    reach->setTrigger(true);
    son->addComponent<FollowAi>()->Target = player;

    // The HUD and the panels, bound to the controller by operation name.
    auto hudData = Assets::loadJson(hudFile);
    const nlohmann::json hud = hudData && hudData->is_object() ? *hudData : nlohmann::json::object();
    UiLayout layout(hudFile);
    eng::Object* canvas = layout.canvas(engine, "HUD");
    layout.build(*canvas, member(hud, "elements"), "elements", gm);
    layout.wireSwitches(*canvas);
    auto find = [&](const std::string& path) { return findObjectIn(*canvas, path, hudFile); };
    auto image = [&](const std::string& path) { return findIn<eng::Image>(*canvas, path, hudFile); };

    gm->timerText = findIn<eng::Text>(*canvas, "TimerBack/Timer", hudFile);
    gm->animatedtext = find("TimerBack/animatedtext");
    if (eng::Object* offer = find("ExtraTime")) {
        auto* button = offer->addComponent<eng::Button>();
        button->bind(gm, "extratime");
        button->setInteractable(false);
    }
    gm->moretime = find("ExtraTime/moretime");
    if (eng::Object* brief = find("MissionBrief2")) {
        brief->addComponent<eng::Animator>();
        gm->MissionBrief2 = brief;
    }
    gm->MissionBrief = findIn<eng::Text>(*canvas, "MissionBrief2/Mission", hudFile);
    if (eng::Object* story = find("Brief/Card/Story")) story->addComponent<Typing>();
    if (auto* title = findIn<eng::Text>(*canvas, "Brief/Card/Title", hudFile))
        title->setText("Level " + std::to_string((stored >= 0 && stored < levelCount ? stored : 0) + 1));

    if (eng::Object* walk = find("OnFootControls/Walk")) bindHold(holdButton(*walk), move, "PlayerWalk", 1.0f, 0.0f);
    if (eng::Object* left = find("OnFootControls/TurnPad/Left")) bindHold(holdButton(*left), turn, "TurnLeft", true, false);
    if (eng::Object* right = find("OnFootControls/TurnPad/Right"))
        bindHold(holdButton(*right), turn, "TurnRight", true, false);
    gm->PlayerControls = {image("OnFootControls/Walk"), image("OnFootControls/TurnPad")};
    if (eng::Object* onFoot = find("OnFootControls")) {
        eng::Ref<eng::Object> ref = onFoot;
        gm->drivingStarted.push_back([ref] {
            if (eng::Object* o = ref.get()) o->setActive(false);
        });
    }
    gm->LeftRightBaloon = find("LeftRightBaloon");
    gm->Baloon1 = find("Baloon1");
    gm->Baloon2 = find("Baloon2");
    // The walking tutorial belongs to the first level.
    if (stored == 0 && gm->Baloon1) gm->Baloon1->setActive(true);

    gm->ActionBtn = find("ActionBtn");
    gm->DriveBtn = find("DriveBtn");
    if (eng::Object* hold = find("ActionContinueBtn")) {
        auto* b = holdButton(*hold);
        b->bindPress(gm, "ActionContinueFun");
        b->bindRelease(gm, "ActionContinueCancleFun");
        gm->ActionContinueBtn = hold;
    }
    for (auto [field, path] : {std::pair{&GameManager::ActionFill, "ActionFill"}, {&GameManager::ParkFill, "ParkFill"}}) {
        if (eng::Image* bar = image(path)) {
            bar->setFillMethod(eng::ImageFill::Horizontal);
            bar->setFillAmount(0);
            gm->*field = bar;
        }
    }
    gm->CarControls = find("CarControls");
    CarPedals pedals;
    for (auto [field, path] : {std::pair{&CarPedals::steerLeft, "CarControls/SteerLeft"},
                               {&CarPedals::steerRight, "CarControls/SteerRight"},
                               {&CarPedals::brake, "CarControls/Brake"},
                               {&CarPedals::gas, "CarControls/Gas"}})
        if (eng::Object* o = find(path)) pedals.*field = holdButton(*o);
    registerCar(engine, pedals);

    gm->pauseDailog = find("PausePanel");
    gm->controllsDailog = find("Controls");
    for (auto [field, path] : {std::pair{&GameManager::gameWinDailog, "GameWin"}, {&GameManager::gameOverDailog, "GameOver"}}) {
        if (eng::Object* panel = find(path)) {
            panel->addComponent<addsonthis>();
            gm->*field = panel;
        }
    }
    gm->loading = layout.loadingOverlay(*canvas, false, false);
}
