/*
 * Turns JSON layout data into objects with UI components. buildScreen loads the file, build walks
 * an array of elements, element makes one object, and fill adds its components and goes back to
 * build for the children. Bad data surfaces as a DataError that element catches, destroying the
 * half-built object, so the siblings still get built. Buttons leave their "shows" and "hides"
 * paths in switches_, and wireSwitches turns those into click listeners once the elements they
 * name exist.
 */
#include "content/ui/UiLayout.h"

#include "content/Assets.h"
#include "content/GameBehaviours.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char* styleFile = "menus/style.json";

// A missing "align" is handled by the caller; any other word than these three fails the element.
eng::TextHAlign alignment(const eng::DataNode& node) {
    std::string name = node.asString();
    if (name == "left") return eng::TextHAlign::Left;
    if (name == "right") return eng::TextHAlign::Right;
    if (name != "center") node.fail("left, center or right");
    return eng::TextHAlign::Center;
}

// A colour member that may be absent: the palette name `fallback` then.
glm::vec4 colourOr(const Palette& palette, const eng::DataNode& node, const char* key, const char* fallback) {
    if (auto value = node.find(key)) return palette.colour(*value);
    // The fallback name is wrapped in a node of its own that points into the style file, so a
    // palette without that colour is reported there and not at the element that left the member
    // out.
    nlohmann::json name = fallback;
    return palette.colour(eng::DataNode(name, styleFile, std::string("colors.") + fallback));
}
}  // namespace

UiLayout::UiLayout(std::string file) : file_(std::move(file)), style_(Assets::read(styleFile)) {
    if (!style_) return;
    try {
        // Its members are looked up while building, outside any handler: a root of another kind
        // is refused here, as a file that does not read.
        if (!style_->isObject()) style_->fail("an object of colours and styles");
        palette_ = Palette((*style_)["colors"]);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        // Only a root of the wrong kind drops the style. When just the colours are bad, the
        // palette stays as default-constructed and the button styles and look numbers remain
        // usable.
        if (!style_->isObject()) style_.reset();
    }
}

// A look number of the wrong kind is logged here and counts as 0, so it does not fail the element
// that asked for it.
float UiLayout::lookOf(const char* key) const {
    auto look = styleMember("look");
    if (!look) return 0;
    try {
        return look->floatOr(key, 0);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        return 0;
    }
}

std::optional<eng::DataNode> UiLayout::styleMember(const char* key) const {
    if (!style_) return std::nullopt;
    return style_->find(key);
}

eng::Object* UiLayout::canvas(eng::Engine& engine, const std::string& name, int sortingOrder) const {
    eng::Object* root = engine.createObject(name);
    auto* c = root->addComponent<eng::Canvas>();
    c->setReferenceResolution({1920, 1080});
    c->setFitsReference(true);
    c->setSortingOrder(sortingOrder);
    return root;
}

void UiLayout::place(eng::Object& o, const eng::DataNode& node) const {
    auto* rect = o.addComponent<eng::RectTransform>();
    if (auto f = node.find("fill")) {
        if (f->json().is_number())
            rect->fill(f->asFloat());
        else if (f->json().is_boolean())
            rect->fill(0);
        else
            f->fail("true or an inset");
        // A filling element stops here: its "at", "anchor" and "size" are not read.
        return;
    }
    // Designers think top-left and y down; the rect transform has y up.
    glm::vec2 anchor = node.vec2Or("anchor", {0.5f, 0.5f});
    glm::vec2 at = node.vec2Or("at", {0, 0});
    // Anchor [0, 0] with "at" [100, 50] becomes anchor (0, 1) and position (100, -50), which puts
    // the centre 100 right of and 50 below the parent's top-left corner.
    rect->setAnchors({anchor.x, 1 - anchor.y}, {anchor.x, 1 - anchor.y});
    rect->setPivot({0.5f, 0.5f});
    rect->setAnchoredPosition({at.x, -at.y});
    rect->setSizeDelta(node.vec2Or("size", {200, 100}));
}

// The caller gets nullopt even if the file itself loaded but its "elements" could not be walked,
// because the root is reset in the handler.
std::optional<eng::DataNode> UiLayout::buildScreen(eng::Object& canvas, eng::Behaviour* target) {
    std::optional<eng::DataNode> root;
    try {
        root = Assets::load(file_);
        build(canvas, (*root)["elements"], target);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        root.reset();
    }
    // Runs after the whole tree is built, so a button may switch an element that comes later in
    // the file. Buttons built after this call need another wireSwitches.
    wireSwitches(canvas);
    return root;
}

void UiLayout::build(eng::Object& parent, const eng::DataNode& elements, eng::Behaviour* target) {
    // A bad element is logged inside element and the loop goes on; only `elements` itself being
    // unreadable as a list gets out to the caller.
    for (const eng::DataNode& node : elements.items()) element(parent, node, target);
}

// For data made in code: file_ and `path` become the place named in error lines. Unlike the
// overload above, this one logs an unreadable list itself.
void UiLayout::build(eng::Object& parent, const nlohmann::json& elements, const std::string& path,
                     eng::Behaviour* target) {
    try {
        build(parent, eng::DataNode(elements, file_, path), target);
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
    }
}

eng::Object* UiLayout::element(eng::Object& parent, const nlohmann::json& node, const std::string& path,
                               eng::Behaviour* target) {
    return element(parent, eng::DataNode(node, file_, path), target);
}

eng::Object* UiLayout::element(eng::Object& parent, const eng::DataNode& node, eng::Behaviour* target) {
    // Remembered so that a failure can take back the switches recorded by this element and its
    // children.
    size_t switches = switches_.size();
    eng::Object* o = nullptr;
    try {
        if (!node.isObject()) node.fail("an element object");
        // A key that fill or place starts to read has to be added to this list too.
        node.allowOnly({"type",  "name",         "at",    "anchor",   "size",      "fill",       "active", "children",
                        "color", "blocks",       "text",  "textSize", "align",     "label",      "style",  "operation",
                        "arg",   "interactable", "shows", "hides",    "fillColor", "behaviours", "radius", "shadow"});
        std::string type = node["type"].asString();
        o = parent.engine().createObject(node.stringOr("name", type), &parent);
        fill(*o, node, target);
        return o;
    } catch (const eng::DataError& e) {
        eng::logDataError(e);
        // The records hold raw pointers to buttons that are destroyed on the next line, so they
        // must go first. With 3 records before this element and 2 added by it, the list is cut
        // back to 3.
        switches_.resize(switches);
        if (o) parent.engine().destroyImmediate(o);
        return nullptr;
    }
}

// Works in a fixed order: the rect, the components of the type, the children, the active flag and
// last the behaviours, which therefore find the element complete. The children come back through
// element, so a bad child is dropped without failing its parent.
void UiLayout::fill(eng::Object& o, const eng::DataNode& node, eng::Behaviour* target) {
    place(o, node);
    eng::DataNode typeNode = node["type"];
    std::string type = typeNode.asString();
    if (type == "panel") {
        auto* image = o.addComponent<eng::Image>();
        image->setColor(colourOr(palette_, node, "color", "panel"));
        image->setRaycastTarget(node.boolOr("blocks", true));
        // Cards are rounded and float on a soft shadow; a panel over the whole screen is a backdrop.
        bool backdrop = node.find("fill").has_value();
        image->setCornerRadius(node.floatOr("radius", backdrop ? 0 : lookOf("panelRadius")));
        image->setShadow(node.floatOr("shadow", backdrop ? 0 : lookOf("panelShadow")));
    } else if (type == "text") {
        auto* text = o.addComponent<eng::Text>();
        text->setText(node.stringOr("text", ""));
        text->setFontSize(node.floatOr("textSize", 48));
        text->setColor(colourOr(palette_, node, "color", "ink"));
        auto align = node.find("align");
        text->setAlignment(align ? alignment(*align) : eng::TextHAlign::Center, eng::TextVAlign::Middle);
        text->setRaycastTarget(false);
    } else if (type == "button") {
        eng::OpArg arg;
        if (auto a = node.find("arg")) arg = a->asInt();
        std::string operation = node.stringOr("operation", "");
        bool interactable = node.boolOr("interactable", true);
        // The paths are only stored here, since their targets may not have been built yet. The
        // node's path is kept for the error line that wireSwitches may write.
        Switch sw{&o, {}, {}, node.path()};
        for (auto [key, list] : {std::pair{"shows", &sw.shows}, {"hides", &sw.hides}})
            if (auto paths = node.find(key))
                for (const eng::DataNode& p : paths->items()) list->push_back(p.asString());
        // A text size of 0 stands for none given, which leaves the choice to the style.
        styleButton(o, node.stringOr("style", "primary"), node.stringOr("label", ""), node.floatOr("textSize", 0),
                    node);
        auto* button = o.getComponent<eng::Button>();
        auto* look = o.getComponent<eng::Image>();
        // Comes after styleButton, which has already set the radius and shadow of the style; the
        // element's own values replace them.
        if (auto r = node.find("radius")) look->setCornerRadius(r->asFloat());
        if (auto sh = node.find("shadow")) look->setShadow(sh->asFloat());
        if (!operation.empty()) {
            // An unknown operation is a wrong name, not a wrong shape: the button stays, unbound.
            if (!target || !target->hasOperation(operation))
                eng::Log::error(file_ + ": " + node.path() + ".operation: '" + operation + "' is not an operation of " +
                                (target ? target->className() : std::string("this screen")));
            else
                button->bind(target, operation, arg);
        }
        if (!interactable) button->setInteractable(false);
        // A button without switches leaves no record. The move is fine here because sw is not used
        // again.
        if (!sw.shows.empty() || !sw.hides.empty()) switches_.push_back(std::move(sw));
    } else if (type == "slider") {
        auto* back = o.addComponent<eng::Image>();
        back->setColor(colourOr(palette_, node, "color", "barBack"));
        float radius = node.floatOr("radius", lookOf("barRadius"));
        back->setCornerRadius(radius);
        glm::vec4 fillColour = colourOr(palette_, node, "fillColor", "barFill");
        eng::Object* fillArea = o.engine().createObject("Fill", &o);
        fillArea->addComponent<eng::RectTransform>()->fill(6);
        auto* fill = fillArea->addComponent<eng::Image>();
        fill->setColor(fillColour);
        // The fill is inset by 6, so its corner radius is 6 less and the two curves stay parallel:
        // 20 outside gives 14 inside, and 4 gives 0.
        fill->setCornerRadius(std::max(radius - 6, 0.0f));
        fill->setRaycastTarget(false);
        auto* slider = o.addComponent<eng::Slider>();
        slider->setTargetGraphic(back);
        slider->setFillImage(fill);
        // A progress bar: the player watches it, never drags it.
        slider->setTints(glm::vec4(1), glm::vec4(1), glm::vec4(1));
        slider->setInteractable(false);
    } else if (type != "group") {
        typeNode.fail("panel, text, button, slider or group");
    }

    bool active = node.boolOr("active", true);
    // A "children" member that is not a list throws here and fails this element as a whole.
    if (auto children = node.find("children")) build(o, *children, target);
    // After the active flag: a behaviour of a hidden panel starts when the panel first shows.
    if (!active) o.setActive(false);
    if (auto behaviours = node.find("behaviours")) gameBehaviours().attachAll(o, *behaviours);
}

// Adds the Image, the Button and the caption. `at` is the button's own node, so an unknown style
// is reported at the button that names it, while a bad field within the style is reported at the
// style.
void UiLayout::styleButton(eng::Object& o, const std::string& style, const std::string& label, float textSize,
                           const eng::DataNode& at) {
    auto styles = styleMember("buttons");
    auto look = styles ? styles->find(style) : std::nullopt;
    // The lines below dereference look, so they depend on fail throwing.
    if (!look) at.fail("a button style of menus/style.json (no style '" + style + "')");
    auto* image = o.addComponent<eng::Image>();
    image->setColor(colourOr(palette_, *look, "fill", "primary"));
    image->setCornerRadius(look->floatOr("radius", lookOf("buttonRadius")));
    image->setShadow(look->floatOr("shadow", lookOf("buttonShadow")));
    auto* button = o.addComponent<eng::Button>();
    // Closed buttons read as closed: grey and see-through.
    button->setTints(glm::vec4(1), glm::vec4(0.85f, 0.85f, 0.85f, 1), glm::vec4(0.55f, 0.55f, 0.6f, 0.55f));
    // Without a label the button has no "Label" child, so code that looks for one must expect
    // null.
    if (label.empty()) return;
    eng::Object* caption = o.engine().createObject("Label", &o);
    caption->addComponent<eng::RectTransform>()->fill(8);
    auto* text = caption->addComponent<eng::Text>();
    text->setText(label);
    // The element's own size wins, then the style's, then 56.
    text->setFontSize(textSize > 0 ? textSize : look->floatOr("textSize", 56));
    text->setColor(colourOr(palette_, *look, "text", "buttonText"));
    text->setAlignment(eng::TextHAlign::Center, eng::TextVAlign::Middle);
    text->setBestFit(true, 20);
    text->setRaycastTarget(false);
}

// Puts the arguments into the same JSON a layout file would hold and sends it through element, so
// defaults, styling and error handling match. The name also serves as the path in error lines.
// Returns null when the element fails, for example on an unknown style.
eng::Object* UiLayout::button(eng::Object& parent, const std::string& name, const std::string& label,
                              const std::string& style, glm::vec2 at, glm::vec2 size, eng::Behaviour* target,
                              const std::string& operation, std::optional<int> arg) {
    nlohmann::json node = {{"type", "button"},      {"name", name},       {"label", label},
                           {"style", style},        {"at", {at.x, at.y}}, {"size", {size.x, size.y}},
                           {"operation", operation}};
    // Left out when not given, so that fill binds the operation with an empty argument and not
    // with a zero.
    if (arg) node["arg"] = *arg;
    return element(parent, node, name, target);
}

eng::Object* UiLayout::loadingOverlay(eng::Object& parent, bool withBar, bool withPercent) {
    // Errors in it belong to the style file, not to the screen's layout.
    std::string screenFile = std::exchange(file_, styleFile);
    eng::Object* overlay = nullptr;
    if (auto node = styleMember("loadingOverlay")) {
        // There is no behaviour to bind to, so a button in the overlay that names an operation
        // would be logged and stay unbound.
        overlay = element(parent, *node, nullptr);
        // The unwanted parts are built first and then removed. They are found by name, so the
        // style file must call them "Bar" and "Percent"; a part that is not found is passed over.
        for (auto [part, wanted] : {std::pair{"Bar", withBar}, {"Percent", withPercent}})
            if (eng::Object* o = overlay && !wanted ? overlay->findChild(part) : nullptr)
                parent.engine().destroyImmediate(o);
    } else if (style_) {
        eng::logDataError(eng::DataError(style_->file(), "loadingOverlay", "the loading overlay element"));
    }
    // Reached after a bad overlay as well, because element logs a DataError and returns null
    // instead of passing it on.
    file_ = std::move(screenFile);
    if (!overlay) {
        // Screens hand the overlay to their behaviour; an empty one keeps them going.
        overlay = parent.engine().createObject("Loading", &parent);
        overlay->addComponent<eng::RectTransform>()->fill(0);
        overlay->setActive(false);
    }
    return overlay;
}

// The recorded buttons are raw pointers and must still exist at this call. A path that leads
// nowhere is logged and skipped, and the button's other switches are still wired.
void UiLayout::wireSwitches(eng::Object& root) {
    for (const Switch& sw : switches_) {
        auto* button = sw.button->getComponent<eng::Button>();
        for (auto [paths, show] : {std::pair{&sw.shows, true}, {&sw.hides, false}}) {
            for (const std::string& p : *paths) {
                eng::Object* target = root.findPath(p);
                if (!target) {
                    eng::Log::error(file_ + ": " + sw.path + ": expected an element at '" + p + "' to switch");
                    continue;
                }
                eng::Ref<eng::Object> ref = target;
                // The listener looks its target up at each click and does nothing once it is gone.
                // `show = show` makes a copy, as C++17 does not let a lambda capture a structured
                // binding by name.
                button->addListener([ref, show = show] {
                    if (eng::Object* o = ref.get()) o->setActive(show);
                });
            }
        }
    }
    // Emptied so that a later call wires only the buttons built since, and none gets its listeners
    // twice.
    switches_.clear();
}

// The result may be null, which callers have to check; findIn does so before it asks for the
// component.
eng::Object* findObjectIn(eng::Object& root, const std::string& path, const std::string& screen) {
    eng::Object* o = root.findPath(path);
    if (!o) eng::Log::error(screen + ": the layout has no element '" + path + "' under '" + root.name() + "'");
    return o;
}

// A plain function, so the findIn template in the header can report without including the log.
void missingComponent(const std::string& path, const std::string& component, const std::string& screen) {
    eng::Log::error(screen + ": the element '" + path + "' has no " + component);
}
