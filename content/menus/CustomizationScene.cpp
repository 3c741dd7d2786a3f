#include "content/menus/CustomizationScene.h"

#include "content/Assets.h"
#include "content/DataFields.h"
#include "content/SceneBasics.h"
#include "content/characters/MotherModel.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shell/CharacterCustomization.h"

#include <string>

namespace {
constexpr const char* file = "menus/customization.json";

using DataFields::member;
using DataFields::numberOr;
using DataFields::stringOr;

void bad(const std::string& path, const std::string& expected) { DataFields::bad(file, path, expected); }

// Camera poses and the floor need all three coordinates: a missing one is an error too.
glm::vec3 vec3Or(const nlohmann::json& node, const char* key, glm::vec3 fallback, const std::string& path) {
    return DataFields::vec3Or(file, node, key, fallback, path, true);
}

// A camera pose: an empty object placed at "at" and turned toward "lookAt".
eng::Object* pose(eng::Engine& engine, const std::string& name, eng::Object* parent, const nlohmann::json& node,
                  const std::string& path) {
    eng::Object* o = engine.createObject(name, parent);
    o->transform().setPosition(vec3Or(node, "at", {0, 1, 4}, path));
    o->transform().lookAt(vec3Or(node, "lookAt", {0, 1, 0}, path));
    return o;
}

void buildStage(eng::Engine& engine, const UiLayout& colours, const nlohmann::json& data,
                CharacterCustomization& shop) {
    const auto& camera = member(data, "camera");
    eng::Object* initial = pose(engine, "CamInitialPoint", nullptr, member(camera, "initial"), "camera.initial");
    eng::Object* points = engine.createObject("CamMovePoints");
    const auto& poses = member(camera, "categories");
    if (!poses.is_array() || poses.size() != CharacterCustomization::itemsPerCategory)
        bad("camera.categories", "five camera poses, one per category");
    for (size_t i = 0; poses.is_array() && i < poses.size(); ++i)
        pose(engine, "Category " + std::to_string(i), points, poses[i], "camera.categories[" + std::to_string(i) + "]");

    eng::Object* cameraObject = engine.createObject("ShopCamera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition(initial->transform().position());
    cameraObject->transform().setRotation(initial->transform().rotation());
    auto* cam = cameraObject->addComponent<eng::Camera>();
    cam->fieldOfView = numberOr(camera, "fieldOfView", 40);
    cam->clearFlags = eng::CameraClear::SolidColor;
    cam->backgroundColor = colours.color(
        member(data, "background").is_null() ? nlohmann::json("sky") : member(data, "background"), "background");

    eng::Object* sun = engine.createObject("Light");
    sun->transform().setEulerAngles({40, 160, 0});
    sun->addComponent<eng::Light>();

    eng::Object* floor = engine.createObject("Floor");
    const auto& floorSpec = member(data, "floor");
    floor->transform().setLocalScale(vec3Or(floorSpec, "size", {4, 0.05f, 4}, "floor"));
    floor->transform().setLocalPosition({0, -0.025f, 0});
    if (eng::RenderSystem* renderer = eng::RenderSystem::current()) {
        eng::render::Material m;
        m.name = "shop floor";
        m.color = colours.color(
            member(floorSpec, "color").is_null() ? nlohmann::json("band") : member(floorSpec, "color"), "floor.color");
        floor->addComponent<eng::MeshRenderer>(renderer->primitive(eng::render::PrimitiveType::Cylinder),
                                               renderer->addMaterial(m));
    }

    MotherModel mother = buildMotherModel(engine);
    shop.Camera = cameraObject;
    shop.CamMovePoints = points;
    shop.CamInitialPoint = initial;
    shop.Shirts = mother.Shirts;
    shop.Pents = mother.Pents;
    shop.Hair = mother.Hair;
    shop.Hats = mother.Hats;
    shop.Shoes1 = mother.Shoes1;
    shop.Shoes2 = mother.Shoes2;
}

// One panel per category under `otherPanels`, in category order: a title, one button per item of
// the model's root (named as the item) and the way back to the chooser.
eng::Object* buildItemPanels(UiLayout& layout, eng::Object& canvas, const nlohmann::json& data,
                             CharacterCustomization& shop, eng::Object* mainPanel,
                             std::vector<BackKey::Step>& backSteps) {
    eng::Object* panels =
        layout.element(canvas, {{"type", "group"}, {"name", "otherPanels"}, {"fill", true}}, "otherPanels", &shop);
    const auto& categories = member(data, "categories");
    const auto& look = member(data, "itemPanel");
    if (!categories.is_array() || categories.size() != CharacterCustomization::itemsPerCategory)
        bad("categories", "five categories in chooser order");
    nlohmann::json panelSpec = {
        {"type", "panel"},
        {"color", "panel"},
        {"anchor", {1, 0.5}},
        {"at", member(look, "at").is_null() ? nlohmann::json({-430, 0}) : member(look, "at")},
        {"size", member(look, "size").is_null() ? nlohmann::json({720, 940}) : member(look, "size")}};
    float first = numberOr(look, "firstItem", -250), step = numberOr(look, "itemStep", 130);
    glm::vec2 itemSize{620, 110};
    if (const auto& s = member(look, "itemSize"); s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())
        itemSize = {s[0].get<float>(), s[1].get<float>()};
    for (size_t c = 0; categories.is_array() && c < categories.size(); ++c) {
        const auto& category = categories[c];
        std::string path = "categories[" + std::to_string(c) + "]";
        std::string title = stringOr(category, "title", "Category " + std::to_string(c + 1));
        panelSpec["name"] = title;
        eng::Object* panel = layout.element(*panels, panelSpec, path, &shop);
        layout.element(*panel,
                       {{"type", "text"},
                        {"name", "Title"},
                        {"text", title},
                        {"textSize", 72},
                        {"anchor", {0.5, 0}},
                        {"at", {0, 80}},
                        {"size", {680, 100}}},
                       path, &shop);

        std::string operation = stringOr(category, "operation", "");
        std::string rootName = stringOr(category, "root", "");
        eng::Object* root = nullptr;
        for (const eng::Ref<eng::Object>* r : {&shop.Shirts, &shop.Pents, &shop.Hair, &shop.Hats, &shop.Shoes1})
            if (eng::Object* o = r->get(); o && o->name() == rootName) root = o;
        if (!root) bad(path + ".root", "the name of one of the model's outfit roots");
        int items = root ? root->childCount() : 0;
        for (int i = 0; i < items; ++i)
            layout.button(*panel, "Item " + std::to_string(i), root->child(i)->name(), "item", {0, first + i * step},
                          itemSize, &shop, operation, i);

        eng::Object* back = layout.button(*panel, "Back", stringOr(look, "back", "Back"), "small",
                                          {0, numberOr(look, "backAt", 400)}, {420, 100}, &shop, "BackToMainFun");
        // The shop moves the camera and undoes the preview; the scene switches the panels and
        // takes away the offer of the undone preview, which would otherwise sell nothing.
        eng::Ref<eng::Object> chooser = mainPanel, self = panel, offer = shop.UnlockPanel;
        back->getComponent<eng::Button>()->addListener([chooser, self, offer] {
            if (eng::Object* o = chooser.get()) o->setActive(true);
            if (eng::Object* o = self.get()) o->setActive(false);
            if (eng::Object* o = offer.get()) o->setActive(false);
        });
        // The back key on an open category does what its Back button does.
        eng::Ref<CharacterCustomization> owner = &shop;
        backSteps.push_back({panel, [chooser, self, offer, owner] {
                                 if (eng::Object* o = chooser.get()) o->setActive(true);
                                 if (eng::Object* o = self.get()) o->setActive(false);
                                 if (eng::Object* o = offer.get()) o->setActive(false);
                                 if (CharacterCustomization* s = owner.get()) s->BackToMainFun();
                             }});
        panel->setActive(false);
    }
    return panels;
}
}  // namespace

void buildCustomizationScene(eng::Engine& engine) {
    auto data = Assets::loadJson(file);
    nlohmann::json layoutData = data && data->is_object() ? *data : nlohmann::json::object();

    eng::Object* shopObject = engine.createObject("CharacterCustomization");
    auto* shop = shopObject->addComponent<CharacterCustomization>();
    UiLayout layout(file);
    buildStage(engine, layout, layoutData, *shop);

    eng::Object* canvas = layout.canvas(engine, "Customization UI");
    layout.build(*canvas, member(layoutData, "elements"), "elements", shop);
    layout.wireSwitches(*canvas);
    shop->MainPanel = findObjectIn(*canvas, "MainPanel", file);
    shop->UnlockPanel = findObjectIn(*canvas, "UnlockPanel", file);
    eng::Ref<CharacterCustomization> self = shop;
    // A load under way takes no more backs; an open offer is refused first, then an open category
    // goes back to the chooser, and the chooser goes back to the episode selection.
    eng::Ref<eng::Object> offer = shop->UnlockPanel;
    std::vector<BackKey::Step> back = {{{}, {}}, {offer, [self, offer] {
                                                      if (CharacterCustomization* s = self.get()) s->UnlockNoBtnFun();
                                                      if (eng::Object* o = offer.get()) o->setActive(false);
                                                  }}};
    shop->otherPanels = buildItemPanels(layout, *canvas, layoutData, *shop, shop->MainPanel.get(), back);
    shop->Loading = layout.loadingOverlay(*canvas, false, false);
    back[0].whenShown = shop->Loading;
    back.push_back({{}, [self] {
                        if (CharacterCustomization* s = self.get()) s->BackBtnFun();
                    }});
    addBackKey(engine, std::move(back));
}
