#include "content/menus/CustomizationScene.h"

#include "content/Assets.h"
#include "content/PartKit.h"
#include "content/SceneBasics.h"
#include "content/characters/MotherModel.h"
#include "content/menus/ShopItemStates.h"
#include "content/ui/UiLayout.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ProgressKeys.h"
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

// A plain picture under `parent`, placed by anchor, offset and size; it never takes a press.
eng::Image* decoration(eng::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 at, glm::vec2 size,
                       const glm::vec4& colour, float radius) {
    eng::Object* o = parent.engine().createObject(name, &parent);
    o->addComponent<eng::RectTransform>()->place(anchor, at, size);
    auto* image = o->addComponent<eng::Image>();
    image->setColor(colour);
    image->setCornerRadius(radius);
    image->setRaycastTarget(false);
    return image;
}

// An item button with room for its state: a padlock on the left while locked, the item's name,
// and a badge on the right (worn, owned, or what unlocking costs); ShopItemStates fills them in.
ShopItemStates::Row itemRow(eng::Object& button) {
    ShopItemStates::Row row;
    row.back = button.getComponent<eng::Image>();
    if (eng::Object* label = button.findChild("Label")) {
        if (auto* r = label->getComponent<eng::RectTransform>()) {
            constexpr float left = 84, right = 200;
            r->setAnchors({0, 0}, {1, 1});
            r->setSizeDelta({-(left + right), -16});
            r->setAnchoredPosition({(left - right) / 2, 0});
        }
        if (auto* t = label->getComponent<eng::Text>()) {
            t->setAlignment(eng::TextHAlign::Left, eng::TextVAlign::Middle);
            t->setWrap(false);  // one line, shrunk to fit beside the badge
        }
    }
    const glm::vec4 ink{0.43f, 0.35f, 0.5f, 1};
    eng::Object* lock = button.engine().createObject("Padlock", &button);
    // Anchors are also pivots: each part is placed by its own edge nearest the anchor.
    lock->addComponent<eng::RectTransform>()->place({0, 0.5f}, {24, 0}, {44, 56});
    decoration(*lock, "Left", {0.5f, 0.5f}, {-13, 10}, {8, 26}, ink, 4);
    decoration(*lock, "Right", {0.5f, 0.5f}, {13, 10}, {8, 26}, ink, 4);
    decoration(*lock, "Top", {0.5f, 1}, {0, 0}, {34, 8}, ink, 4);
    decoration(*lock, "Body", {0.5f, 0}, {0, 0}, {44, 30}, ink, 8);
    row.padlock = lock;
    eng::Image* badgeBack = decoration(button, "State", {1, 0.5f}, {-16, 0}, {176, 62}, glm::vec4(1), 31);
    row.badgeBack = badgeBack;
    eng::Object* caption = button.engine().createObject("Label", &badgeBack->object());
    caption->addComponent<eng::RectTransform>()->fill(4);
    auto* text = caption->addComponent<eng::Text>();
    text->setFontSize(30);
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setWrap(false);
    text->setBestFit(true, 18);
    text->setRaycastTarget(false);
    row.badge = text;
    return row;
}

// The store keys behind each category's rows, in chooser order.
ShopItemStates::Category stateKeys(int category) {
    using namespace ProgressKeys;
    switch (category) {
        case 0: return {std::string(ShirtNo), std::string(ShirtOwn), 0, false, {}};
        case 1: return {std::string(PentNo), std::string(PentOwn), 0, false, {}};
        case 2: return {std::string(HairNo), std::string(HairOwn), 0, false, {}};
        case 3: return {std::string(HatNo), std::string(HatOwn), -1, true, {}};
        default: return {std::string(ShoeNo), std::string(ShoesOwn), 0, false, {}};
    }
}

// One panel per category under `otherPanels`, in category order: a title, one button per item of
// the model's root (named as the item) and the way back to the chooser.
eng::Object* buildItemPanels(UiLayout& layout, eng::Object& canvas, const eng::DataNode& data,
                             CharacterCustomization& shop, eng::Object* mainPanel,
                             std::vector<BackKey::Step>& backSteps, ShopItemStates* states) {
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
        ShopItemStates::Category keys = stateKeys(int(c));
        for (int i = 0; i < items; ++i)
            if (eng::Object* item = layout.button(*panel, "Item " + std::to_string(i), root->child(i)->name(), "item",
                                                  {0, first + i * step}, itemSize, &shop, operation, i))
                keys.rows.push_back(itemRow(*item));
        if (states) states->categories.push_back(std::move(keys));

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
        if (data)
            shop->otherPanels = buildItemPanels(layout, *canvas, *data, *shop, shop->MainPanel.get(), back,
                                                canvas->addComponent<ShopItemStates>());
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
