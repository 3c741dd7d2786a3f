#include "content/SplashScene.h"

#include "content/AdObjects.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSetup.h"
#include "game/effects/FpsDisplay.h"
#include "game/shell/splash.h"

namespace {
using eng::render::PrimitiveType;

// A small house on a lawn with two trees, seen from the garden path, under the title.
void buildSplashScenery(eng::Engine& engine) {
    eng::Camera* camera = addCameraAndLight(engine);
    camera->transform().setPosition({0.6f, 1.9f, -8.5f});
    camera->transform().lookAt({0.2f, 2.1f, 0});
    eng::RenderSystem* graphics = engine.system<eng::RenderSystem>();
    if (!graphics) return;  // drawn by nobody: no meshes to make
    PartKit kit(engine);
    auto paint = [](glm::vec3 c) { return glm::vec4(c, 1); };
    auto lawn = paint({0.49f, 0.74f, 0.40f}), path = paint({0.86f, 0.80f, 0.68f});
    auto wall = paint({0.97f, 0.91f, 0.80f}), roof = paint({0.82f, 0.36f, 0.30f});
    auto wood = paint({0.55f, 0.36f, 0.24f}), glass = paint({0.62f, 0.82f, 0.95f});
    auto leaves = paint({0.33f, 0.62f, 0.32f}), leavesLight = paint({0.48f, 0.72f, 0.36f});
    auto cloud = paint({1.0f, 1.0f, 1.0f}), stone = paint({0.70f, 0.68f, 0.66f});

    eng::Object* scenery = engine.createObject("Scenery");
    kit.primitive(scenery, "Lawn", PrimitiveType::Plane, lawn, {0, 0, 10}, {6, 1, 4});
    kit.primitive(scenery, "Path", PrimitiveType::Box, path, {0, 0.01f, -4.2f}, {1.1f, 0.02f, 6});
    eng::Object* house = engine.createObject("House", scenery);
    house->transform().setPosition({0, 0, 1});
    kit.primitive(house, "Walls", PrimitiveType::Box, wall, {0, 1.1f, 0}, {4.2f, 2.2f, 3});
    kit.primitive(house, "Roof", PrimitiveType::Box, roof, {0, 2.2f, 0}, {4.6f, 2.3f, 2.3f}, {45, 0, 0});
    kit.primitive(house, "Chimney", PrimitiveType::Box, stone, {1.2f, 3.4f, 0.5f}, {0.45f, 1.5f, 0.45f});
    kit.primitive(house, "Door", PrimitiveType::Box, wood, {0, 0.6f, -1.52f}, {0.75f, 1.2f, 0.06f});
    for (float x : {-1.3f, 1.3f}) {
        kit.primitive(house, "Window frame", PrimitiveType::Box, wood, {x, 1.35f, -1.51f}, {0.86f, 0.76f, 0.04f});
        kit.primitive(house, "Window", PrimitiveType::Box, glass, {x, 1.35f, -1.54f}, {0.7f, 0.6f, 0.04f});
    }
    struct Tree {
        glm::vec3 at;
        float size;
    };
    for (const Tree& t : {Tree{{-4.2f, 0, 0.5f}, 1.2f}, Tree{{3.9f, 0, -0.8f}, 0.9f}, Tree{{-7.5f, 0, 7}, 1.5f}}) {
        eng::Object* tree = engine.createObject("Tree", scenery);
        tree->transform().setPosition(t.at);
        tree->transform().setLocalScale(glm::vec3(t.size));
        kit.primitive(tree, "Trunk", PrimitiveType::Cylinder, wood, {0, 0.7f, 0}, {0.3f, 0.7f, 0.3f});
        kit.primitive(tree, "Crown", PrimitiveType::Sphere, leaves, {0, 2.0f, 0}, {1.7f, 1.6f, 1.7f});
        kit.primitive(tree, "Crown top", PrimitiveType::Sphere, leavesLight, {0.15f, 2.7f, -0.1f}, {1.0f, 0.9f, 1.0f});
    }
    for (float x : {-2.3f, -1.2f, 1.2f, 2.3f})
        kit.primitive(scenery, "Bush", PrimitiveType::Sphere, leavesLight, {x, 0.3f, -0.9f}, {0.8f, 0.6f, 0.7f});
    for (glm::vec3 c : {glm::vec3{-9, 8.5f, 20}, glm::vec3{10, 10, 26}, glm::vec3{1, 12, 34}})
        for (float dx : {-1.4f, 0.0f, 1.4f})
            kit.primitive(scenery, "Cloud", PrimitiveType::Sphere, cloud, c + glm::vec3(dx, dx == 0 ? 0.6f : 0, 0),
                          {2.6f, 1.5f, 1.5f});
}

// The game's name over the sky, above the clouds, with a light edge so it reads on the blue.
void buildSplashTitle(eng::Engine& engine) {
    eng::Object* canvas = engine.createObject("Splash Title");
    canvas->addComponent<eng::Canvas>()->setSortingOrder(10);
    const std::pair<glm::vec2, glm::vec4> layers[] = {{{5, -5}, {1.0f, 0.98f, 0.94f, 0.9f}},
                                                      {{0, 0}, {0.78f, 0.30f, 0.22f, 1.0f}}};
    for (const auto& [offset, colour] : layers) {
        eng::Object* label = engine.createObject("Title", canvas);
        label->addComponent<eng::RectTransform>()->place({0.5f, 1.0f}, glm::vec2(0, -40) + offset, {1400, 200});
        auto* text = label->addComponent<eng::Text>();
        text->setText("Family Day");
        text->setFontSize(150);
        text->setColor(colour);
        text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    }
}
}  // namespace

void buildSplashScene(eng::Engine& engine) {
    buildSplashScenery(engine);
    buildSplashTitle(engine);
    eng::Object* root = engine.createObject("Splash");
    root->addComponent<splash>();
    createPersistentAdObjects(engine);
    // After the ad start-up: the main logger reads the store flag that it writes.
    addAnalyticsObjects(engine);
    // The frame-time read-out for the whole run, hidden until its key is pressed.
    eng::Object* frameTime = engine.createObject("FrameTime");
    engine.keepAcrossLoads(frameTime);
    frameTime->addComponent<FpsDisplay>();
}
