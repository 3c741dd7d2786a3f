#include "content/menus/CustomizationScene.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "content/characters/MotherModel.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/effects/SmoothCameraAdvanced.h"
#include "game/shell/CharacterCustomization.h"

#include <string>

namespace {
constexpr const char* file = "menus/customization.json";

// A camera pose: an empty object placed at "at" and turned toward "lookAt".
eng::Object* pose(eng::Engine& engine, const std::string& name, eng::Object* parent, const eng::DataNode& node) {
    node.allowOnly({"at", "lookAt"});
    glm::vec3 at = node["at"].asVec3(), lookAt = node["lookAt"].asVec3();
    eng::Object* o = engine.createObject(name, parent);
    o->transform().setPosition(at);
    o->transform().lookAt(lookAt);
    return o;
}

LimitedFloat bounds(const eng::DataNode& node) {
    std::vector<eng::DataNode> range = node.items();
    if (range.size() != 2 || range[0].asFloat() > range[1].asFloat()) node.fail("[min, max]");
    return {range[0].asFloat(), range[0].asFloat(), range[1].asFloat()};
}

// The follow camera on the mother: the wheel zooms, a drag with the left button pans sideways and
// swings the camera up and down. It keeps whatever pose the shop gives it (a category's), so the
// two never pull against each other, and the player's input starts from that pose.
void addFollowCamera(eng::Engine& engine, eng::Object& cameraObject, const eng::DataNode& node) {
    node.allowOnly({"distance", "height", "panX", "zoomStep", "dragStep", "damping"});
    // The mother faces the camera; the follow camera sits behind its target, so it follows a
    // point at her feet turned to face away.
    eng::Object* pivot = engine.createObject("CameraTarget");
    pivot->transform().setEulerAngles({0, 180, 0});
    auto* follow = cameraObject.addComponent<SmoothCameraAdvanced>();
    follow->distance = bounds(node["distance"]);
    follow->height = bounds(node["height"]);
    follow->panX = bounds(node["panX"]);
    follow->panY = {0, 0, 0};
    follow->damping = node.floatOr("damping", follow->damping);
    float zoom = node.floatOr("zoomStep", 0.15f), drag = node.floatOr("dragStep", 0.0025f);
    CameraControl dragAcross(TargetEnum::PanX, MouseCodeEnum::X, drag);
    CameraControl dragUpDown(TargetEnum::Height, MouseCodeEnum::Y, -drag);
    dragAcross.mouseButton = dragUpDown.mouseButton = 0;
    follow->controls = {{TargetEnum::Distance, MouseCodeEnum::ScrollWheel, zoom}, dragAcross, dragUpDown};
    follow->adoptPlacements = true;
    follow->setTarget(pivot);
}

// The shop's camera at its first pose, and one pose per category to move to.
eng::Object* buildShopCamera(eng::Engine& engine, const PartKit& kit, const eng::DataNode& data,
                             CharacterCustomization& shop) {
    eng::DataNode camera = data["camera"];
    camera.allowOnly({"initial", "categories", "fieldOfView", "follow"});
    std::vector<eng::DataNode> poses = camera["categories"].items();
    if (poses.size() != CharacterCustomization::itemsPerCategory)
        camera["categories"].fail("five camera poses, one per category");
    float fieldOfView = camera.floatOr("fieldOfView", 40);
    glm::vec4 background = kit.palette().colour(data["background"]);

    eng::Object* initial = pose(engine, "CamInitialPoint", nullptr, camera["initial"]);
    eng::Object* points = engine.createObject("CamMovePoints");
    for (size_t i = 0; i < poses.size(); ++i) pose(engine, "Category " + std::to_string(i), points, poses[i]);

    eng::Object* cameraObject = engine.createObject("ShopCamera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition(initial->transform().position());
    cameraObject->transform().setRotation(initial->transform().rotation());
    auto* cam = cameraObject->addComponent<eng::Camera>();
    cam->fieldOfView = fieldOfView;
    cam->clearFlags = eng::CameraClear::SolidColor;
    cam->backgroundColor = background;
    shop.Camera = cameraObject;
    shop.CamMovePoints = points;
    shop.CamInitialPoint = initial;
    if (auto follow = camera.find("follow")) addFollowCamera(engine, *cameraObject, *follow);
    return cameraObject;
}

// The stage: the camera, the light, the round floor and the mother on it. A bad camera or floor
// is one error line and the stage goes on without it.
void buildStage(eng::Engine& engine, const eng::DataNode& data, CharacterCustomization& shop) {
    PartKit kit(engine);
    try {
        buildShopCamera(engine, kit, data, shop);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
    eng::Object* sun = engine.createObject("Light");
    sun->transform().setEulerAngles({40, 160, 0});
    sun->addComponent<eng::Light>();
    try {
        eng::DataNode floor = data["floor"];
        floor.allowOnly({"size", "color"});
        kit.primitive(nullptr, "Floor", eng::render::PrimitiveType::Cylinder, kit.palette().colour(floor["color"]),
                      {0, -0.025f, 0}, floor["size"].asVec3());
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }

    MotherModel mother = buildMotherModel(engine);
    shop.Shirts = mother.Shirts;
    shop.Pents = mother.Pents;
    shop.Hair = mother.Hair;
    shop.Hats = mother.Hats;
    shop.Shoes1 = mother.Shoes1;
    shop.Shoes2 = mother.Shoes2;
}

// One panel per category under `otherPanels`, in category order: a title, one button per item of
// the model's root (named as the item) and the way back to the chooser.
eng::Object* buildItemPanels(UiLayout& layout, eng::Object& canvas, const eng::DataNode& data,
                             CharacterCustomization& shop, eng::Object* mainPanel,
                             std::vector<BackKey::Step>& backSteps) {
    eng::Object* panels =
        layout.element(canvas, {{"type", "group"}, {"name", "otherPanels"}, {"fill", true}}, "otherPanels", &shop);
    eng::DataNode list = data["categories"];
    std::vector<eng::DataNode> categories = list.items();
    if (categories.size() != CharacterCustomization::itemsPerCategory) list.fail("five categories in chooser order");
    eng::DataNode look = data["itemPanel"];
    look.allowOnly({"at", "size", "firstItem", "itemStep", "itemSize", "back", "backAt"});
    glm::vec2 panelAt = look.vec2Or("at", {-430, 0}), panelSize = look.vec2Or("size", {720, 940});
    nlohmann::json panelSpec = {{"type", "panel"},
                                {"color", "panel"},
                                {"anchor", {1, 0.5}},
                                {"at", {panelAt.x, panelAt.y}},
                                {"size", {panelSize.x, panelSize.y}}};
    float first = look.floatOr("firstItem", -250), step = look.floatOr("itemStep", 130);
    glm::vec2 itemSize = look.vec2Or("itemSize", {620, 110});
    std::string backLabel = look.stringOr("back", "Back");
    float backAt = look.floatOr("backAt", 400);
    for (size_t c = 0; c < categories.size(); ++c) {
        const eng::DataNode& category = categories[c];
        category.allowOnly({"title", "operation", "root"});
        std::string path = category.path();
        std::string title = category["title"].asString();
        panelSpec["name"] = title;
        eng::Object* panel = layout.element(*panels, panelSpec, path, &shop);
        if (!panel) continue;  // its look said why
        layout.element(*panel,
                       {{"type", "text"},
                        {"name", "Title"},
                        {"text", title},
                        {"textSize", 72},
                        {"anchor", {0.5, 0}},
                        {"at", {0, 80}},
                        {"size", {680, 100}}},
                       path, &shop);

        std::string operation = category["operation"].asString();
        std::string rootName = category["root"].asString();
        eng::Object* root = nullptr;
        for (const eng::Ref<eng::Object>* r : {&shop.Shirts, &shop.Pents, &shop.Hair, &shop.Hats, &shop.Shoes1})
            if (eng::Object* o = r->get(); o && o->name() == rootName) root = o;
        if (!root) category["root"].fail("the name of one of the model's outfit roots");
        int items = root->childCount();
        for (int i = 0; i < items; ++i)
            layout.button(*panel, "Item " + std::to_string(i), root->child(i)->name(), "item", {0, first + i * step},
                          itemSize, &shop, operation, i);

        eng::Object* back =
            layout.button(*panel, "Back", backLabel, "small", {0, backAt}, {420, 100}, &shop, "BackToMainFun");
        // The shop moves the camera and undoes the preview; the scene switches the panels and
        // takes away the offer of the undone preview, which would otherwise sell nothing.
        eng::Ref<eng::Object> chooser = mainPanel, self = panel, offer = shop.UnlockPanel;
        if (back)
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
    eng::Object* shopObject = engine.createObject("CharacterCustomization");
    auto* shop = shopObject->addComponent<CharacterCustomization>();
    // A bad stage or panel list is one error line and the shop goes on without it. The stage comes
    // first: the model's outfit roots are found by name before the panels named like them.
    std::optional<eng::DataNode> data = Assets::read(file);
    if (data) buildStage(engine, *data, *shop);
    UiLayout layout(file);
    eng::Object* canvas = layout.canvas(engine, "Customization UI");
    layout.buildScreen(*canvas, shop);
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
    try {
        if (data) shop->otherPanels = buildItemPanels(layout, *canvas, *data, *shop, shop->MainPanel.get(), back);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
    shop->Loading = layout.loadingOverlay(*canvas, false, false);
    back[0].whenShown = shop->Loading;
    back.push_back({{}, [self] {
                        if (CharacterCustomization* s = self.get()) s->BackBtnFun();
                    }});
    addBackKey(engine, std::move(back));
}
