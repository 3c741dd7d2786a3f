#include "content/GamePlayScene.h"

#include "content/Assets.h"
#include "content/CeilingFan.h"
#include "content/Doorway.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "content/characters/Figure.h"
#include "content/characters/MotherModel.h"
#include "content/menus/SettingsPanelLayout.h"
#include "content/ui/HintBalloon.h"
#include "content/ui/TaskSparkle.h"
#include "content/ui/TextStack.h"
#include "content/ui/UiLayout.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Services.h"
#include "engine/data/DataReader.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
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
#include "game/core/ProgressKeys.h"
#include "game/episode1/ActionKeys.h"
#include "game/episode1/ArrowLookAt.h"
#include "game/episode1/CarConditioner.h"
#include "game/episode1/CarKeys.h"
#include "game/episode1/CarMove.h"
#include "game/episode1/FollowAi.h"
#include "game/episode1/FollowCamera.h"
#include "game/episode1/GameManager.h"
#include "game/episode1/Move.h"
#include "game/episode1/PlayerConditioner.h"
#include "game/episode1/PlayerTurn.h"
#include "game/episode1/SceneLookup.h"
#include "game/episode1/Trail.h"
#include "game/shell/load.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {
constexpr const char* levelsFile = "episode1/levels.json";
constexpr const char* propsFile = "episode1/props.json";
constexpr const char* worldFile = "episode1/world.json";
constexpr const char* hudFile = "episode1/hud.json";
constexpr const char* trailDotFile = "episode1/trail_dot.png";
constexpr const char* markerPinFile = "episode1/marker_pin.png";
constexpr const char* carTemplate = "FamilyCar";
constexpr int levelCount = 10;
constexpr float trailSpacing = 0.9f;  // metres between trail markers
// A strong blue reads on the white floors, the grass and the road alike.
constexpr glm::vec4 trailColour{0.12f, 0.55f, 1.0f, 1};

struct Start {
    glm::vec3 at{0};
    float yaw = 0;
};

Start startOf(const eng::DataNode& level) {
    eng::DataNode s = level["start"];
    s.allowOnly({"at", "yaw"});
    return {s["at"].asVec3(), s.floatOr("yaw", 0)};
}

std::shared_ptr<const eng::AnimatorController> motherPoses() {
    using C = eng::AnimCondition;
    auto c = std::make_shared<eng::AnimatorController>("mother", eng::Pose::Idle);
    c->add(eng::Pose::Sit, {{"Sitting", C::Test::True}});
    c->add(eng::Pose::Cook, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 1}});
    c->add(eng::Pose::Sweep, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 3}});
    c->add(eng::Pose::Wipe, {{"Activity", C::Test::True}, {"ActivityNo", C::Test::Equals, 4}});
    c->add(eng::Pose::WalkHolding, {{"HoldWalk", C::Test::True}});
    c->add(eng::Pose::WalkHolding, {{"Walk", C::Test::True}, {"Activity", C::Test::True}});
    c->add(eng::Pose::CarryBaby, {{"Activity", C::Test::True}});
    c->add(eng::Pose::Walk, {{"Walk", C::Test::True}});
    return c;
}

eng::HoldButton* holdButton(eng::Object& o) { return o.addComponent<eng::HoldButton>(); }

// The floating pin over a target, seen from afar: low over the spot, so it marks the place
// rather than a patch of sky.
eng::Object* marker(eng::Engine& engine, eng::Object& parent, eng::render::TextureHandle pin) {
    eng::Object* o = engine.createObject("Marker", &parent);
    o->transform().setLocalPosition({0, 1.7f, 0});
    auto* sprite = o->addComponent<eng::SpriteRenderer>();
    sprite->size = {0.7f, 0.7f};
    sprite->texture = pin;
    sprite->color = pin.isNone() ? glm::vec4(1.0f, 0.72f, 0.19f, 1) : glm::vec4(1);
    sprite->billboard = eng::render::Billboard::Upright;
    return o;
}

// The arrow that points her (or the car) at the next target: a flat chevron arrow, for the
// cameras look down on it from behind.
eng::Object* arrowOver(eng::Engine& engine, const PartKit& kit, const eng::DataNode& parts, eng::Object& parent,
                       float height, float scale = 1) {
    eng::Object* arrow = engine.createObject("Arrow", &parent);
    arrow->transform().setLocalPosition({0, height, 0});
    arrow->transform().setLocalScale(glm::vec3(scale));
    arrow->addComponent<ArrowLookAt>();
    kit.parts(*arrow, parts);
    return arrow;
}

struct CarPedals {
    eng::Ref<eng::HoldButton> steerLeft, steerRight, brake, gas;
};

// What the level plays when the car has filled its parking bar, if anything.
using ClosingAction = std::function<void(eng::Object& car)>;

// The closing picture of a drive-off, seen before the win panel covers it: the driving controls,
// the parking bar and the guides go, the hint says why, and the car camera stops following and
// stands in front of the car, so the car backs away from it down the road instead of running
// under it.
constexpr float driveOffShotSeconds = 3;

void watchDriveOff(GameManager& gm, eng::Object& car) {
    ep1::setActive(gm.CarControls.get(), false);
    if (eng::Image* bar = gm.ParkFill.get()) bar->object().setActive(false);
    if (auto* conditioner = car.getComponent<CarConditioner>()) ep1::setActive(conditioner->arrow.get(), false);
    if (gm.currentLevel >= 0 && gm.currentLevel < static_cast<int>(gm.Trails.size()))
        ep1::setActive(gm.Trails[gm.currentLevel].get(), false);
    gm.hint("Well parked! Off you go.");
    eng::Object* camera = gm.CarCam.get();
    if (!camera) return;
    if (auto* follow = camera->getComponent<eng::CarCamera>()) follow->setTarget(nullptr);
    glm::vec3 ahead = car.transform().forward();
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    glm::vec3 at = car.transform().position();
    camera->transform().setPosition(at + ahead * 9.0f + glm::vec3(0, 3.0f, 0));
    camera->transform().lookAt(at + glm::vec3(0, 0.8f, 0));
}

// The family car, instantiated by the drive step: a body, four wheels and its arrow, parked until
// she gets in, and the drive-off that a level's end can send it on. `car` is the "car" member of
// props.json, kept alive by the template.
void registerCar(eng::Engine& engine, const Palette& palette, const eng::DataNode& car, const eng::DataNode& arrow,
                 CarPedals pedals, ClosingAction closing) {
    engine.registerTemplate(carTemplate, [palette, car, arrow, pedals, closing](eng::Engine& e) {
        PartKit kit(e, palette);
        eng::Object* o = e.createObject("FamilyCar");
        auto* shell = o->addComponent<eng::BoxCollider>();
        shell->setSize({1.8f, 0.8f, 4.0f});
        shell->setCenter({0, 0.7f, 0});
        o->addComponent<eng::Rigidbody>()->setMass(1000);
        auto* controller = o->addComponent<eng::CarController>();
        // Parked until she gets in: the drive step hands it the controls.
        controller->setAcceptInput(false);
        o->addComponent<CarKeys>();
        auto* conditioner = o->addComponent<CarConditioner>();
        o->addComponent<CarMove>()->setEnabled(false);
        if (closing) {
            eng::Ref<eng::Object> self = o;
            conditioner->parked.push_back([closing, self] {
                if (eng::Object* parkedCar = self.get()) closing(*parkedCar);
            });
        }
        orLeaveOut([&] {
            kit.parts(*o, car["body"]);
            std::vector<eng::DataNode> wheels = car["wheels"].items();
            if (wheels.size() != 4) car["wheels"].fail("four wheel positions");
            for (int i = 0; i < 4; ++i) {
                eng::Object* wheel = e.createObject("Wheel" + std::to_string(i), o);
                wheel->transform().setLocalPosition(wheels[i].asVec3());
                kit.parts(*wheel, car["wheel"]);
                controller->setWheelVisual(i, wheel);
            }
        });
        // Seen from the driving camera well behind and above the car: twice her size, low
        // enough over the roof to be seen from above.
        conditioner->arrow = arrowOver(e, kit, arrow, *o, 1.9f, 2.2f);
        bindHold(pedals.steerLeft.get(), controller, "steerLeft", true, false);
        bindHold(pedals.steerRight.get(), controller, "steerRight", true, false);
        bindHold(pedals.brake.get(), controller, "brake", true, false);
        bindHold(pedals.gas.get(), controller, "accelerate", true, false);
        return o;
    });
}

// The steps of the scene, in build order; each reads its own part of the data.
class GamePlayBuild {
public:
    GamePlayBuild(eng::Engine& engine, eng::DataNode levels, eng::DataNode props)
        : engine_(engine),
          kit_(engine),
          levelsData_(std::move(levels)),
          props_(std::move(props)),
          library_(levelsData_["props"]) {}

    void build() {
        stored_ = engine_.services().store().read(ProgressKeys::CurentLevel);
        camera_ = addCameraAndLight(engine_);
        softenTheSun();
        buildWorld();
        buildController();
        buildPlayer();
        buildCameras();
        buildLevels();
        buildSon();
        placeThemAtTheStart();
        buildHud();
    }

private:
    void softenTheSun() {
        eng::Light* sun = engine_.findObjectOfType<eng::Light>();
        if (!sun) return;
        // The follow camera looks down on the rooms: the walls turned from the sun (and her back)
        // need a bright sky to keep their colours, while the sun stays strong enough for its
        // shadows to show where things stand; the tone curve keeps the floors from burning out.
        sun->intensity = 0.8f;
        sun->ambient = {0.54f, 0.54f, 0.56f};
        sun->ambientGround = {0.46f, 0.41f, 0.36f};
    }

    // The house, the street and the rest of the town, from world.json.
    void buildWorld() {
        env_ = engine_.createObject("Environment");
        orLeaveOut([&] {
            eng::DataNode world = Assets::load(worldFile);
            world.allowOnly({"sky", "blocks", "fans", "doors"});
            camera_->backgroundColor = kit_.palette().colour(world["sky"]);
            kit_.parts(*env_, world["blocks"]);
            if (auto fans = world.find("fans"))
                for (const eng::DataNode& fan : fans->items()) {
                    fan.allowOnly({"at", "on"});
                    buildCeilingFan(kit_, *env_, fan["at"].asVec3(), fan.boolOr("on", true));
                }
            if (auto doors = world.find("doors"))
                for (const eng::DataNode& door : doors->items()) orLeaveOut([&] { buildDoorway(kit_, *env_, door); });
        });
    }

    void buildController() {
        eng::Object* controller = engine_.createObject("GameManager");
        gm_ = controller->addComponent<GameManager>();
        controller->addComponent<ActionKeys>();
        gm_->Env = env_;
        gm_->CarTemplate = carTemplate;
    }

    // The mother: walks, turns, handles the triggers and wears the stored outfit.
    void buildPlayer() {
        player_ = engine_.createObject("Player");
        player_->setTag("Player");
        auto* body = player_->addComponent<eng::Rigidbody>();
        body->setMass(60);
        body->setUseGravity(false);  // Move applies gravity itself while she is off the ground
        body->setFreezeRotation(true);
        auto* capsule = player_->addComponent<eng::CapsuleCollider>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.7f);
        capsule->setCenter({0, 0.85f, 0});
        // What a door feels for: near her hands, a little ahead of her.
        eng::Object* hand = engine_.createObject("Hand", player_);
        hand->setTag("Hand");
        hand->transform().setLocalPosition({0, 1.0f, 0.35f});
        auto* reach = hand->addComponent<eng::SphereCollider>();
        reach->setRadius(0.2f);
        reach->setTrigger(true);
        player_->addComponent<eng::Animator>()->setController(motherPoses());
        auto* pc = player_->addComponent<PlayerConditioner>();
        move_ = player_->addComponent<Move>();
        turn_ = player_->addComponent<PlayerTurn>();
        MotherModel mother = buildMotherModel(engine_, player_);
        pc->Shirts = mother.Shirts;
        pc->Pents = mother.Pents;
        pc->Hair = mother.Hair;
        pc->Hats = mother.Hats;
        pc->Shoes1 = mother.Shoes1;
        pc->Shoes2 = mother.Shoes2;
        giveHeldItems(*pc);
        // On the floor just ahead of her feet, where the eye already is, not on her head.
        orLeaveOut([&] { pc->arrow = arrowOver(engine_, kit_, props_["arrow"], *player_, 0.1f); });
        gm_->player = player_;
    }

    // The items in her hands, each hidden until a step shows it; the baby is the one of the
    // levels' props, lifted into her arms.
    void giveHeldItems(PlayerConditioner& pc) {
        orLeaveOut([&] {
            eng::DataNode held = props_["held"];
            held.allowOnly({"BreakFastPlate", "Bag", "Feeder", "Groceries", "Cookies", "Guitar"});
            pc.BabyChild = heldItem(*player_, "BabyChild", library_["baby"], props_["babyInArms"].asVec3());
            pc.BabyChild->transform().setLocalRotation(yaw(90));  // across her arms, head on her left
            pc.BreakFastPlate = heldItem(*player_, "BreakFastPlate", held["BreakFastPlate"]);
            pc.Bag = heldItem(*player_, "Bag", held["Bag"]);
            pc.Feeder = heldItem(*player_, "Feeder", held["Feeder"]);
            eng::Object* bags = engine_.createObject("ShopingBags", player_);
            heldItem(*bags, "Groceries", held["Groceries"]);
            heldItem(*bags, "Cookies", held["Cookies"]);
            bags->setActive(false);
            pc.ShopingBags = bags;
            pc.Guitar = heldItem(*player_, "Guitar", held["Guitar"]);
        });
    }

    eng::Object* heldItem(eng::Object& parent, const std::string& name, const eng::DataNode& parts,
                          glm::vec3 offset = {}) {
        eng::Object* o = engine_.createObject(name, &parent);
        kit_.parts(*o, parts, offset);
        o->setActive(false);
        return o;
    }

    // The on-foot camera rides behind and above her and comes in when a wall of the house would
    // hide her; the car camera waits for the drive.
    void buildCameras() {
        eng::Object* playerCam = &camera_->object();
        playerCam->setParent(player_, false);
        playerCam->addComponent<FollowCamera>();
        gm_->PlayerCam = playerCam;
        eng::Object* carCam = engine_.createObject("CarCam");
        carCam->setTag("MainCamera");
        auto* carView = carCam->addComponent<eng::Camera>();
        carView->fieldOfView = 55;
        carView->farClipPlane = 300;
        carView->clearFlags = eng::CameraClear::SolidColor;
        carView->backgroundColor = camera_->backgroundColor;
        carCam->addComponent<eng::CarCamera>();
        carCam->setActive(false);
        gm_->CarCam = carCam;
    }

    // The ten levels under one root, each with its trail under another; a bad level is left
    // empty (one error line) and the others are built.
    void buildLevels() {
        eng::Object* levels = engine_.createObject("Levels");
        eng::Object* trails = engine_.createObject("Trails");
        std::vector<eng::DataNode> list = levelsData_["levels"].items();
        for (int l = 0; l < levelCount; ++l) {
            eng::Object* root = engine_.createObject("Level " + std::to_string(l + 1), levels);
            eng::Object* trail = engine_.createObject("Trail " + std::to_string(l + 1), trails);
            std::string task, info;
            try {
                const eng::DataNode& level = list[l];
                level.allowOnly({"task", "info", "start", "targets", "decor", "trail", "endFunctionOnPark"});
                task = level["task"].asString();
                if (l == stored_) endFunctionOnPark_ = level.boolOr("endFunctionOnPark", false);
                info = level["info"].asString();
                buildLevel(*root, level);
                buildTrail(*trail, level["trail"]);
            } catch (const eng::DataError& e) {
                eng::logDataError(e);
                for (eng::Object* o : {root, trail})
                    while (o->childCount() > 0) engine_.destroyImmediate(o->child(0));
            }
            root->setActive(false);
            // Every step advances to stretch 1 or 2; a short trail still needs them to exist.
            while (trail->childCount() < 3) stretch(*trail, {});
            gm_->Trails.push_back(trail);
            gm_->Tasks.push_back(task);
            gm_->TaskInfo.push_back(info);
        }
        gm_->levels = levels;
    }

    // Child 0 the start, then the targets in the order the steps use them, then the decor.
    void buildLevel(eng::Object& root, const eng::DataNode& level) {
        Start start = startOf(level);
        eng::Object* startPoint = engine_.createObject("StartPoint", &root);
        startPoint->transform().setPosition(start.at);
        startPoint->transform().setRotation(yaw(start.yaw));
        eng::DataNode targets = level["targets"];
        if (targets.size() == 0) targets.fail("at least one target");
        for (const eng::DataNode& target : targets.items()) buildTarget(root, target);
        if (auto decor = level.find("decor"))
            for (const eng::DataNode& d : decor->items()) {
                d.allowOnly({"prop", "at", "yaw"});
                eng::Object* o = prop(root, d["prop"]);
                o->transform().setPosition(d.vec3Or("at", {0, 0, 0}));
                o->transform().setRotation(yaw(d.floatOr("yaw", 0)));
            }
    }

    // One target of a level: a trigger box on the ground, tagged and named for its step; its ordered
    // children (props, the marker, a close-up camera) keep the indexes the steps rely on.
    void buildTarget(eng::Object& level, const eng::DataNode& node) {
        node.allowOnly({"name", "tag", "at", "yaw", "size", "children", "props", "camera", "active"});
        eng::Object* t = engine_.createObject(node["name"].asString(), &level);
        t->setTag(node["tag"].asString());
        t->transform().setPosition(node["at"].asVec3());
        t->transform().setRotation(yaw(node.floatOr("yaw", 0)));
        if (auto sizeNode = node.find("size")) {
            glm::vec3 size = sizeNode->asVec3();
            auto* box = t->addComponent<eng::BoxCollider>();
            box->setSize(size);
            box->setCenter({0, size.y / 2, 0});
            box->setTrigger(true);
        }
        if (auto children = node.find("children"))
            for (const eng::DataNode& c : children->items()) {
                c.allowOnly({"prop", "marker", "active"});
                eng::Object* child = c.boolOr("marker", false) ? marker(engine_, *t, markerPin()) : prop(*t, c["prop"]);
                child->setActive(c.boolOr("active", true));
            }
        if (auto extra = node.find("props"))
            for (const eng::DataNode& name : extra->items()) prop(*t, name);
        if (auto cam = node.find("camera")) {
            cam->allowOnly({"at", "lookAt"});
            eng::Object* view = engine_.createObject("CloseUp", t);
            view->setTag("MainCamera");
            view->transform().setPosition(cam->vec3Or("at", {0, 2, -3}));
            view->transform().lookAt(cam->vec3Or("lookAt", {0, 1, 0}));
            view->addComponent<eng::Camera>()->fieldOfView = 45;
        }
        t->setActive(node.boolOr("active", true));
    }

    // A prop of levels.json's "props", named by `name`, as a new object under `parent`.
    eng::Object* prop(eng::Object& parent, const eng::DataNode& name) {
        std::string wanted = name.asString();
        if (!library_.has(wanted)) name.fail("a prop named in \"props\" (no prop '" + wanted + "')");
        eng::Object* o = engine_.createObject(wanted, &parent);
        kit_.parts(*o, library_[wanted]);
        return o;
    }

    void buildTrail(eng::Object& trail, const eng::DataNode& stretches) {
        if (stretches.size() == 0) stretches.fail("one or more stretches");
        for (const eng::DataNode& points : stretches.items()) {
            std::vector<glm::vec2> line;
            for (const eng::DataNode& p : points.items()) line.push_back(p.asVec2());
            stretch(trail, line);
        }
    }

    // One trail stretch: markers every `trailSpacing` along the polyline [x, z], and its wave.
    void stretch(eng::Object& trail, const std::vector<glm::vec2>& line) {
        eng::Object* s = engine_.createObject("Stretch", &trail);
        s->setActive(false);
        float carried = 0;  // distance since the last marker, across corners
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            glm::vec2 a = line[i], b = line[i + 1];
            float length = glm::distance(a, b);
            for (float d = carried == 0 && i == 0 ? 0 : trailSpacing - carried; d <= length; d += trailSpacing) {
                glm::vec2 p = a + (b - a) * (length > 0 ? d / length : 0);
                eng::Object* m = engine_.createObject("Dot", s);
                // Standing clear of the floor: the dot faces the camera and would sink half into it.
                m->transform().setPosition({p.x, 0.25f, p.y});
                auto* sprite = m->addComponent<eng::SpriteRenderer>();
                sprite->size = {0.4f, 0.4f};
                sprite->texture = trailDot();
                sprite->color = trailColour;
                carried = length - d;
            }
        }
        auto* wave = s->addComponent<Trail>();
        wave->MainColor = trailColour;
        // The chase only runs on a stretch longer than NextRound; a short one would fade out for good
        // within seconds. Half its markers keeps every stretch running.
        wave->NextRound = std::clamp(s->childCount() / 2, 1, wave->NextRound);
    }

    eng::render::TextureHandle markerPin() {
        if (!markerPin_)
            if (eng::RenderSystem* renderer = engine_.system<eng::RenderSystem>())
                markerPin_ = renderer->resources().loadTexture((Assets::folder() / markerPinFile).string());
        return markerPin_.value_or(eng::render::TextureHandle{});
    }

    eng::render::TextureHandle trailDot() {
        if (!trailDot_)
            if (eng::RenderSystem* renderer = engine_.system<eng::RenderSystem>())
                trailDot_ = renderer->resources().loadTexture((Assets::folder() / trailDotFile).string());
        return trailDot_.value_or(eng::render::TextureHandle{});
    }

    // The son walks a little behind her start and follows her over the navigation mesh.
    void buildSon() {
        eng::Object* son = engine_.createObject("Son");
        son->setTag("Son");
        orLeaveOut([&] {
            eng::DataNode look = props_["son"];
            look.allowOnly({"figure"});
            buildFigure(engine_, kit_, *son, figureLook(kit_, look["figure"]), 1);
        });
        son->addComponent<eng::Animator>();
        auto* agent = son->addComponent<eng::NavMeshAgent>();
        agent->setSpeed(FollowAi::followSpeed);
        agent->radius = 0.25f;
        agent->height = 1.2f;
        auto* reach = son->addComponent<eng::SphereCollider>();
        reach->setRadius(1.1f);
        reach->setCenter({0, 0.6f, 0});
        reach->setTrigger(true);
        son->addComponent<FollowAi>()->Target = player_;
        son_ = son;
        // He rides with her: when she drives off he is in the car, not left standing at the kerb.
        eng::Ref<eng::Object> ref = son;
        gm_->drivingStarted.push_back([ref] {
            if (eng::Object* o = ref.get()) o->setActive(false);
        });
    }

    // She stands at the start of the stored level, the son a little behind her.
    void placeThemAtTheStart() {
        Start s = startOfStoredLevel();
        player_->transform().setPosition(s.at);
        son_->transform().setPosition(s.at + yaw(s.yaw) * glm::vec3(-1.0f, 0, -1.2f));
    }

    Start startOfStoredLevel() const {
        if (stored_ < 0 || stored_ >= levelCount) return {};
        try {
            return startOf(levelsData_["levels"][static_cast<size_t>(stored_)]);
        } catch (const eng::DataError&) {
            return {};  // the level itself said so when it was built
        }
    }

    // The HUD and the panels, bound to the controller by operation name.
    void buildHud() {
        UiLayout layout(hudFile);
        canvas_ = layout.canvas(engine_, "HUD");
        layout.buildScreen(*canvas_, gm_);
        bindCountdown();
        bindBriefs();
        bindWalkControls();
        bindActionButtons();
        bindCarPedals();
        bindPanels();
        bindHints();
        gm_->loading = layout.loadingOverlay(*canvas_, false, false);
        // The world settles behind an overlay for the level's first seconds; it lies under the rest
        // of the HUD, so the brief shows and takes presses over it from the start.
        eng::Object* opening = layout.loadingOverlay(*canvas_, false, false);
        opening->setName("Opening");
        opening->setSiblingIndex(0);
        opening->addComponent<load>();
        opening->setActive(true);
    }

    eng::Object* find(const std::string& path) const { return findObjectIn(*canvas_, path, hudFile); }
    template <class T>
    T* findComponent(const std::string& path) const {
        return findIn<T>(*canvas_, path, hudFile);
    }

    void bindCountdown() {
        gm_->timerText = findComponent<eng::Text>("TimerBack/Timer");
        gm_->animatedtext = find("TimerBack/animatedtext");
        if (eng::Object* offer = find("ExtraTime")) {
            auto* button = offer->addComponent<eng::Button>();
            button->bind(gm_, "extratime");
            button->setInteractable(false);
        }
        gm_->moretime = find("ExtraTime/moretime");
    }

    void bindBriefs() {
        if (eng::Object* brief = find("MissionBrief2")) {
            brief->addComponent<eng::Animator>();
            gm_->MissionBrief2 = brief;
        }
        gm_->MissionBrief = findComponent<eng::Text>("MissionBrief2/Mission");
        // The level's task over the step line, the panel as tall as the two need.
        if (eng::Object* brief = gm_->MissionBrief2.get()) {
            auto* stack = brief->addComponent<TextStack>();
            stack->texts = {gm_->MissionBrief, findComponent<eng::Text>("MissionBrief2/Hint")};
            stack->padding = 26;
            stack->gap = 14;
        }
        if (auto* title = findComponent<eng::Text>("Brief/Card/Title"))
            title->setText("Level " + std::to_string((stored_ >= 0 && stored_ < levelCount ? stored_ : 0) + 1));
    }

    void bindWalkControls() {
        if (eng::Object* walk = find("OnFootControls/Walk"))
            bindHold(holdButton(*walk), move_, "PlayerWalk", 1.0f, 0.0f);
        if (eng::Object* left = find("OnFootControls/TurnPad/Left"))
            bindHold(holdButton(*left), turn_, "TurnLeft", true, false);
        if (eng::Object* right = find("OnFootControls/TurnPad/Right"))
            bindHold(holdButton(*right), turn_, "TurnRight", true, false);
        gm_->PlayerControls = {findComponent<eng::Image>("OnFootControls/Walk"),
                               findComponent<eng::Image>("OnFootControls/TurnPad")};
        if (eng::Object* onFoot = find("OnFootControls")) {
            eng::Ref<eng::Object> ref = onFoot;
            gm_->drivingStarted.push_back([ref] {
                if (eng::Object* o = ref.get()) o->setActive(false);
            });
        }
        gm_->LeftRightBaloon = find("LeftRightBaloon");
        gm_->Baloon1 = find("Baloon1");
        gm_->Baloon2 = find("Baloon2");
        // The walking tutorial belongs to the first level.
        if (stored_ == 0 && gm_->Baloon1) gm_->Baloon1->setActive(true);
    }

    void bindActionButtons() {
        gm_->ActionBtn = find("ActionBtn");
        gm_->DriveBtn = find("DriveBtn");
        if (eng::Object* hold = find("ActionContinueBtn")) {
            auto* b = holdButton(*hold);
            b->bindPress(gm_, "ActionContinueFun");
            b->bindRelease(gm_, "ActionContinueCancleFun");
            gm_->ActionContinueBtn = hold;
        }
        for (auto [field, path] :
             {std::pair{&GameManager::ActionFill, "ActionFill"}, {&GameManager::ParkFill, "ParkFill"}}) {
            if (eng::Image* bar = findComponent<eng::Image>(path)) {
                bar->setFillMethod(eng::ImageFill::Horizontal);
                bar->setFillAmount(0);
                gm_->*field = bar;
            }
        }
    }

    // The car's pedals live in the HUD; the car that the drive step instantiates binds them.
    void bindCarPedals() {
        gm_->CarControls = find("CarControls");
        CarPedals pedals;
        for (auto [field, path] : {std::pair{&CarPedals::steerLeft, "CarControls/SteerLeft"},
                                   {&CarPedals::steerRight, "CarControls/SteerRight"},
                                   {&CarPedals::brake, "CarControls/Brake"},
                                   {&CarPedals::gas, "CarControls/Gas"}})
            if (eng::Object* o = find(path)) pedals.*field = holdButton(*o);
        orLeaveOut(
            [&] { registerCar(engine_, kit_.palette(), props_["car"], props_["arrow"], pedals, closingAction()); });
    }

    // A level whose parking is its closing action: the drive-off shot, then the level's end hook;
    // the win panel waits for the shot.
    ClosingAction closingAction() {
        if (!endFunctionOnPark_) return {};
        gm_->winPanelDelay = driveOffShotSeconds;
        eng::Ref<Move> move = move_;
        eng::Ref<GameManager> gm = gm_;
        return [move, gm](eng::Object& car) {
            if (GameManager* g = gm.get()) watchDriveOff(*g, car);
            if (Move* m = move.get()) m->EndFunction();
        };
    }

    // Hints pop in when the game shows them (or gives them a new line) and fade after a while,
    // never over the brief; a finished task bursts into stars around her and the hint card swells
    // with the next line; the car's hint tells how to drive once she is at the wheel.
    void bindHints() {
        eng::Object* brief = find("Brief");
        for (eng::Object* balloon : {gm_->LeftRightBaloon.get(), gm_->Baloon1.get(), gm_->Baloon2.get()}) {
            if (!balloon) continue;
            auto* hint = balloon->addComponent<HintBalloon>();
            hint->waitFor = brief;
            if (eng::Object* label = balloon->findChild("Label")) hint->label = label->getComponent<eng::Text>();
        }
        if (eng::Object* sparkle = find("Sparkle")) {
            auto* burst = sparkle->addComponent<TaskSparkle>();
            burst->watch = findComponent<eng::Text>("MissionBrief2/Hint");
            burst->pop = gm_->MissionBrief2.get();
        }
        auto* driveHint = findComponent<eng::Text>("DriveHint");
        eng::Ref<eng::Text> hintLabel = findComponent<eng::Text>("MissionBrief2/Hint");
        if (driveHint) {
            std::string line = driveHint->text();
            gm_->drivingStarted.push_back([hintLabel, line] {
                if (eng::Text* t = hintLabel.get()) t->setText(line);
            });
        }
    }

    void bindPanels() {
        gm_->pauseDailog = find("PausePanel");
        if (eng::Object* pause = gm_->pauseDailog.get())
            addSettingsButton(*pause, addSettingsPanel(engine_), "pausePanel");
        gm_->controllsDailog = find("Controls");
        // Their ad behaviours come with the layout.
        gm_->gameWinDailog = find("GameWin");
        gm_->gameOverDailog = find("GameOver");
    }

    eng::Engine& engine_;
    PartKit kit_;
    eng::DataNode levelsData_, props_, library_;
    int stored_ = 0;
    bool endFunctionOnPark_ = false;  // the stored level's
    eng::Camera* camera_ = nullptr;
    eng::Object* env_ = nullptr;
    eng::Object* player_ = nullptr;
    eng::Object* son_ = nullptr;
    eng::Object* canvas_ = nullptr;
    GameManager* gm_ = nullptr;
    Move* move_ = nullptr;
    PlayerTurn* turn_ = nullptr;
    std::optional<eng::render::TextureHandle> trailDot_, markerPin_;
};
}  // namespace

void buildGamePlayScene(eng::Engine& engine) {
    // Without its levels or its props the scene has nothing to play: it is left empty but for its
    // camera, and the error line says why.
    try {
        eng::DataNode levels = Assets::load(levelsFile);
        levels.allowOnly({"props", "levels"});
        if (!levels["levels"].isArray() || levels["levels"].size() != levelCount) levels["levels"].fail("ten levels");
        eng::DataNode props = Assets::load(propsFile);
        props.allowOnly({"held", "babyInArms", "arrow", "car", "son"});
        GamePlayBuild(engine, levels, props).build();
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        addCameraAndLight(engine);
    }
}
