#include "content/menus/HomeBackdrop.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "content/characters/Figure.h"
#include "content/characters/MotherModel.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Services.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/PrefStore.h"
#include "game/core/ProgressKeys.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace {
constexpr const char* worldFile = "episode1/world.json";
constexpr const char* propsFile = "episode1/props.json";
constexpr const char* levelsFile = "episode1/levels.json";

// The camera swings a few degrees about the family and back, in real time, so the home feels alive.
class HomeDrift : public eng::Behaviour {
public:
    glm::vec3 pivot{0}, offset{0};
    float degrees = 7, period = 24;

    void onLateUpdate() override {
        float t = float(engine().time().unscaledTime);
        float a = glm::radians(degrees) * std::sin(glm::two_pi<float>() * t / period);
        transform().setPosition(pivot + yaw(glm::degrees(a)) * offset);
        transform().lookAt(pivot);
    }

    static void describe(eng::ClassInfo& c) { c.name = "HomeDrift"; }
};

// She wears what the shop stored, as in the levels.
void dress(eng::Engine& engine, const MotherModel& mother) {
    eng::PrefStore& store = engine.services().store();
    auto wear = [](eng::Object* root, int item) {
        if (root && item >= 0 && item < root->childCount()) root->child(item)->setActive(true);
    };
    using namespace ProgressKeys;
    wear(mother.Shirts, store.read(ShirtNo));
    wear(mother.Pents, store.read(PentNo));
    wear(mother.Hair, store.read(HairNo));
    if (store.has(HatNo)) wear(mother.Hats, store.read(HatNo));
    wear(mother.Shoes1, store.read(ShoeNo));
    wear(mother.Shoes2, store.read(ShoeNo));
}
}  // namespace

void buildHomeBackdrop(eng::Engine& engine) {
    eng::Camera* camera = addCameraAndLight(engine);
    PartKit kit(engine);
    eng::Object* home = engine.createObject("Home");
    orLeaveOut([&] {
        eng::DataNode world = Assets::load(worldFile);
        camera->backgroundColor = kit.palette().colour(world["sky"]);
        // Scenery to look at, not to walk on: the colliders of the level's solid blocks stay out.
        nlohmann::json blocks = world["blocks"].json();
        if (blocks.is_array())
            for (nlohmann::json& b : blocks)
                if (b.is_object()) b.erase("solid");
        kit.parts(*home, eng::DataNode(blocks, world.file(), "blocks"));
    });

    // In the living room, turned to the garden.
    const glm::vec3 at{4.2f, 0, 6.6f};
    MotherModel mother = buildMotherModel(engine, home);
    if (mother.root) {
        mother.root->transform().setPosition(at);
        mother.root->transform().setRotation(yaw(35));
        dress(engine, mother);
    }
    orLeaveOut([&] {
        eng::DataNode props = Assets::load(propsFile);
        eng::Object* son = engine.createObject("Son", home);
        son->transform().setPosition(at + glm::vec3(0.9f, 0, -0.4f));
        son->transform().setRotation(yaw(20));
        eng::DataNode look = props["son"];
        look.allowOnly({"figure"});
        buildFigure(engine, kit, *son, figureLook(kit, look["figure"]), 1);
        if (mother.root) {
            eng::DataNode levels = Assets::load(levelsFile);
            eng::Object* baby = engine.createObject("Baby", mother.root);
            baby->transform().setLocalPosition(props["babyInArms"].asVec3());
            kit.parts(*baby, levels["props"]["baby"]);
        }
    });

    auto* drift = camera->object().addComponent<HomeDrift>();
    // Looked at from a little to her left, so the family stands left of the menus' buttons.
    drift->pivot = at + glm::vec3(-0.45f, 0.8f, 0.3f);
    drift->offset = {4.2f, 3.6f, 6.2f};
}
